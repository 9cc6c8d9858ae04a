/*
 * Turns the match state into one slot's stick and button input, frame by frame. Every 24th call
 * picks the nearest free bird and fixes the movement, the aim and the wish to throw; the calls
 * between repeat that choice, however the bird moves. The throw button is added to a copy of the
 * held input, so it is down for a single frame. input() must be called once per frame, since it
 * counts the frames itself.
 */
#include "NewcomerPlayer.hpp"

#include <algorithm>
#include <cmath>

#include "core/LogicalControls.hpp"
#include "physics/Geometry.hpp"

namespace {

constexpr float knifeReach = 500.f;
constexpr float closeEnough = 120.f;

// Maps -1..1 to the whole numbers -100..100, so 0.707 becomes 71.
std::int8_t stick(float value) {
    return static_cast<std::int8_t>(std::lround(std::clamp(value, -1.f, 1.f) * 100.f));
}

}  // namespace

NewcomerPlayer::NewcomerPlayer(int slot, std::uint32_t seed) : slot_(slot), random_(seed, 7) {}

sim::SlotInput NewcomerPlayer::input(const sim::MatchSimulation& match) {
    if (match.over()) {
        return {};
    }
    // The counter starts at 0, so the first call decides at once.
    if (framesToDecision_ == 0) {
        decide(match.state());
        framesToDecision_ = reactionFrames;
    }
    --framesToDecision_;
    sim::SlotInput input = held_;
    // A throw is a press: let go in between.
    const bool throwNow = throwWanted_ && !throwHeldLastFrame_;
    // Clearing the wish here allows at most one throw per decision.
    if (throwNow) {
        input.held |= static_cast<std::uint16_t>(1u << controls::throwButton);
        throwWanted_ = false;
    }
    throwHeldLastFrame_ = throwNow;
    return input;
}

void NewcomerPlayer::decide(const sim::MatchState& state) {
    const sim::PlayerState& me = state.players[static_cast<std::size_t>(slot_)];
    const sim::BirdState* nearest = nullptr;
    float nearestDistance = INFINITY;
    for (const sim::BirdState& bird : state.birds) {
        if (!bird.alive || bird.hit || bird.scored) {
            continue;
        }
        const float distance = geometry::length(bird.body.position - me.body.position);
        if (distance < nearestDistance) {
            nearest = &bird;
            nearestDistance = distance;
        }
    }
    held_ = sim::SlotInput{};
    if (nearest == nullptr) {
        return;
    }
    const sf::Vector2f towards = nearest->body.position - me.body.position;
    // Standing exactly on the bird gives no direction, and dividing by zero would give NaN sticks.
    const sf::Vector2f unit = nearestDistance > 0.f ? towards / nearestDistance : sf::Vector2f();
    if (nearestDistance > closeEnough) {
        held_.axes[controls::moveXAxis] = stick(unit.x);
        held_.axes[controls::moveYAxis] = stick(unit.y);
    }
    // Drawn once per decision, so the aim is off by the same angle until the next one. The lines
    // below turn the unit vector by it.
    const float error = random_.uniform(-aimErrorDegrees, aimErrorDegrees) * 3.14159265f / 180.f;
    const float c = std::cos(error);
    const float s = std::sin(error);
    held_.axes[controls::aimXAxis] = stick(unit.x * c - unit.y * s);
    held_.axes[controls::aimYAxis] = stick(unit.x * s + unit.y * c);
    throwWanted_ = nearestDistance < knifeReach && me.framesSinceThrow >= 30;
}
