#pragma once

#include <initializer_list>
#include <string>

#include "core/ControlNames.hpp"

class InputSlot;

// The menu's texts about who sits in the player slots.

// The ways a person not yet seated joins, e.g. "Cross, B, Enter or a click":
// the confirm button of each pad that holds no slot, by its maker's name, and
// the keyboards not yet seated.
std::string joinWays();
// What a slot holds and how to leave it, or how to join it:
// "P1: keyboard and mouse (Backspace leaves)", "P2: computer (normal)",
// "P2: press Cross, Enter or a click to join". The computer names its level
// itself, and a device without a leave control says none:
// "P2: online (Robin, 42 ms)".
std::string seatCaption(const InputSlot& slot);
// Each seated person's names for the controls, e.g. "P1 Options/Circle or
// P2 P" for {Control::Pause, Control::Cancel}; empty when no person sits
// here (the other player of an online match has no names here).
std::string seatedWays(std::initializer_list<Control> controls);
// What "Play" still needs, e.g. "Player 2: join with A, Enter or a click,
// or choose a computer opponent"; empty when both slots are filled.
std::string missingPlayers();
