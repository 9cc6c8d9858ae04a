#pragma once

#include <string>

class InputSlot;

// The menu's texts about who sits in the player slots.

// The ways a person not yet seated joins, e.g. "A, Enter or a click"; the
// keyboards already seated drop out of it.
std::string joinWays();
// What a slot holds and how to leave it, or how to join it:
// "P1: keyboard and mouse (Backspace leaves)", "P2: computer (normal)",
// "P2: press A, Enter or a click to join". The computer names its level
// itself.
std::string seatCaption(const InputSlot& slot);
// What "Play" still needs, e.g. "Player 2: join with A, Enter or a click,
// or choose a computer opponent"; empty when both slots are filled.
std::string missingPlayers();
