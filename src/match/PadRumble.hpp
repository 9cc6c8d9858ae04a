#pragma once

#include <vector>

#include "core/InputDevice.hpp"

class InputSlot;

// What a player feels of the match in the hands: short and light when a knife
// takes a bird along, stronger when a delivered bird scores, two pulses when
// it scores three times, heavy when a knife shoves the player.
enum class MatchFeel { KnifeCarries, BirdScored, BirdScoredThrice, Shoved };

namespace padRumble {

// One pulse of a feel, after its delay from the first.
struct Step {
    float delaySeconds;
    RumblePulse pulse;
};

// The pulses of the feel at full strength, the first without delay.
const std::vector<Step>& pattern(MatchFeel feel);
// Sends the feel to the slot's device at the rumble strength the settings
// give; nothing at all when it is 0 or the slot is empty. Later pulses wait
// on the timers and are dropped once the match that started them is over.
void play(const InputSlot* slot, MatchFeel feel);

}  // namespace padRumble
