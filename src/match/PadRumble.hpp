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
// Sends the feel's first pulses to the slot's device at the rumble strength
// the settings give, and returns the later ones, scaled, for the caller to
// send when their delay has passed (or drop, once its match is over).
// Nothing at all when the strength is 0 or the slot is empty.
std::vector<Step> play(const InputSlot* slot, MatchFeel feel);
// One pulse to the slot's device, if it is ready.
void send(const InputSlot* slot, const RumblePulse& pulse);

}  // namespace padRumble
