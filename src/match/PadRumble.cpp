#include "match/PadRumble.hpp"

#include <map>

#include "core/InputSlot.hpp"
#include "core/RumbleStrength.hpp"

namespace {

// A pulse ends by itself; the stop between two pulses makes them two, also
// where the pad only hears of changes.
const RumblePulse stop{};

RumblePulse scaled(RumblePulse pulse, float strength) {
    pulse.low *= strength;
    pulse.high *= strength;
    pulse.dashTrigger *= strength;
    pulse.throwTrigger *= strength;
    return pulse;
}

}  // namespace

namespace padRumble {

const std::vector<Step>& pattern(MatchFeel feel) {
    // The throw trigger ticks as the knife takes the bird.
    static const std::map<MatchFeel, std::vector<Step>> patterns = {
        {MatchFeel::KnifeCarries, {{0.f, {0.15f, 0.3f, 0.f, 0.35f, 90}}}},
        {MatchFeel::BirdScored, {{0.f, {0.45f, 0.6f, 0.f, 0.f, 180}}}},
        {MatchFeel::BirdScoredThrice,
         {{0.f, {0.6f, 0.8f, 0.f, 0.f, 140}}, {0.14f, stop}, {0.28f, {0.6f, 0.8f, 0.f, 0.f, 140}}}},
        {MatchFeel::Shoved, {{0.f, {1.f, 0.7f, 0.6f, 0.6f, 320}}}},
    };
    return patterns.at(feel);
}

void send(const InputSlot* slot, const RumblePulse& pulse) {
    if (slot != nullptr && slot->ready()) {
        slot->device->rumble(pulse);
    }
}

std::vector<Step> play(const InputSlot* slot, MatchFeel feel) {
    std::vector<Step> later;
    const int percent = rumbleStrength::get();
    if (percent <= 0 || slot == nullptr || !slot->ready()) {
        return later;
    }
    const float strength = static_cast<float>(percent) / 100.f;
    for (const Step& step : pattern(feel)) {
        const RumblePulse pulse = step.pulse.milliseconds > 0 ? scaled(step.pulse, strength) : stop;
        if (step.delaySeconds <= 0.f) {
            send(slot, pulse);
        } else {
            later.push_back({step.delaySeconds, pulse});
        }
    }
    return later;
}

}  // namespace padRumble
