/*
 * Turns a bot's intentions for one slot into the input format of the simulation. Each call of
 * input() views the match from that slot, lets the bot decide, and converts its sticks and
 * buttons.
 */
#include "match/ComputerPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/LogicalControls.hpp"
#include "match/SimulationView.hpp"
#include "sim/MatchSimulation.hpp"

namespace {

std::int8_t stick(float value) {
    // Clamped before scaling, so a stick of 1.4 gives exactly axisRange; lround() treats both
    // directions alike.
    return static_cast<std::int8_t>(
        std::lround(std::clamp(value, -1.f, 1.f) * controls::axisRange));
}

std::uint16_t buttonBit(int button) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(button));
}

// The bot's sticks and buttons as the simulation takes them.
sim::SlotInput toInput(const MatchBot::Intent& intent) {
    sim::SlotInput input;
    input.axes[controls::moveXAxis] = stick(intent.moveX);
    input.axes[controls::moveYAxis] = stick(intent.moveY);
    input.axes[controls::aimXAxis] = stick(intent.aimX);
    input.axes[controls::aimYAxis] = stick(intent.aimY);
    if (intent.throwKnife) {
        input.held |= buttonBit(controls::throwButton);
    }
    if (intent.dash) {
        input.held |= buttonBit(controls::dashButton);
    }
    return input;
}

}  // namespace

ComputerPlayer::ComputerPlayer(int slot, ComputerLevel level, std::uint32_t seed)
    : slot_(slot), bot_(seed, std::move(level)) {}

sim::SlotInput ComputerPlayer::input(const sim::MatchSimulation& match, int otherTarget) {
    const auto& player = match.state().players.at(static_cast<std::size_t>(slot_));
    // The bot is not asked at all for an absent player or a finished match, and the slot gets
    // neutral input. at() above throws for a slot outside the match.
    if (!player.present || match.over()) {
        return {};
    }
    return toInput(bot_.decide(simulationView(match, slot_), otherTarget));
}
