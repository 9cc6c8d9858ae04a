/*
 * Turns a slot's input into walking, dashing, aiming and throwing. playerFrame reads the buttons
 * and sticks once a frame and stores what they mean in PlayerState; playerStep works from that
 * stored state alone and turns it into force and damped velocity on the body. A dash spans both:
 * the frame starts it, then the steps raise speedFactor to its peak, let it fall while recovering
 * and end the dash below 1.
 */
#include <cmath>

#include "core/LogicalControls.hpp"
#include "physics/Geometry.hpp"
#include "sim/SimRules.hpp"
#include "sim/World.hpp"

namespace sim {

namespace {

// Stick positions run from -100 to 100; below 10 either way is rest.
constexpr float deadZone = 10.f;

// Per physics step.
constexpr double walkingForce = 2000.0;
constexpr double velocityDamping = 0.91;
constexpr double dashRampUp = 0.15;
constexpr double dashRampDown = 0.2;
constexpr double dashPeak = 4.5;
constexpr double coastingThreshold = 1.15;
constexpr double dashCooldownDecay = 0.04;
constexpr float dashCooldownStart = 5.0f;
// A new dash needs the cooldown below this; it stops falling here too.
constexpr float dashReady = 1.0f;
// Half a second between throws.
constexpr std::uint32_t throwCooldownFrames = 30;
// A pointer this near the player's centre gives no direction to aim in.
constexpr float pointerOnPlayer = 0.5f;

bool isZero(sf::Vector2f v) {
    return v.x == 0.f && v.y == 0.f;
}

// The vector must not be zero, or this divides by zero; callers test for that first.
sf::Vector2f unit(sf::Vector2f v) {
    return v / geometry::length(v);
}

// Adds in double precision and stores the result as float.
float addPrecise(float value, double delta) {
    return static_cast<float>(static_cast<double>(value) + delta);
}

// Each axis has its own dead zone, so a stick at (50, 8) points straight sideways. Nothing is
// rescaled: at 10 the value jumps from 0 to its full share.
float axis(const SlotInput& input, int logicalAxis) {
    const float position = input.axes[static_cast<std::size_t>(logicalAxis)];
    if (std::fabs(position) < deadZone) {
        return 0.f;
    }
    return position / controls::axisRange;
}

// True only in the frame the button goes down, so holding it acts once.
bool pressed(const PlayerState& player, const SlotInput& input, int button) {
    const auto bit = static_cast<std::uint16_t>(1u << static_cast<unsigned>(button));
    return (input.held & bit) != 0 && (player.previousHeld & bit) == 0;
}

sf::Vector2f aimOf(const PlayerState& player, const SlotInput& input) {
    if (!input.aimsAtPoint) {
        return {axis(input, controls::aimXAxis), axis(input, controls::aimYAxis)};
    }
    const sf::Vector2f point(static_cast<float>(input.aimX), static_cast<float>(input.aimY));
    const sf::Vector2f towards = point - player.body.position;
    if (geometry::length(towards) < pointerOnPlayer) {
        return {0.f, 0.f};
    }
    return unit(towards);
}

// Touches just these two bits; other ignored layers stay as they were.
void ignoreWhileDashing(Body& body, bool ignore) {
    const std::uint32_t bits = layerBit(layer::bird) | layerBit(layer::player);
    body.ignoredLayers = ignore ? body.ignoredLayers | bits : body.ignoredLayers & ~bits;
}

void endDash(PlayerState& player) {
    ignoreWhileDashing(player.body, false);
    player.recovering = false;
    player.speedFactor = 1.0f;
}

}  // namespace

void playerFrame(World& world, int slot, const SlotInput& input) {
    PlayerState& player = world.state.players[static_cast<std::size_t>(slot)];
    ++player.framesSinceThrow;
    if (pressed(player, input, controls::dashButton) && player.dashCooldown < dashReady) {
        player.dashCooldown = dashCooldownStart;
        player.dashing = true;
        world
            .emit(MatchEvent::Kind::Dashed, MatchEvent::Subject::Player,
                  static_cast<std::uint32_t>(slot))
            .slot = static_cast<std::int8_t>(slot);
    }
    // A dash that started just above already blocks this, so it runs along the stick direction of
    // the frame before.
    if (!player.dashing && !player.recovering) {
        player.moveDirection = {axis(input, controls::moveXAxis), axis(input, controls::moveYAxis)};
    }
    player.aim = aimOf(player, input);
    player.aimsAtPoint = input.aimsAtPoint;
    if (input.aimsAtPoint) {
        player.pointer = {static_cast<float>(input.aimX), static_cast<float>(input.aimY)};
    }
    if (pressed(player, input, controls::throwButton) &&
        player.framesSinceThrow >= throwCooldownFrames) {
        // Reset even when there is no aim: such a press throws nothing but still costs the half
        // second.
        player.framesSinceThrow = 0;
        if (!isZero(player.aim)) {
            throwKnife(world, slot, unit(player.aim));
        }
    }
    // Must come last, since both presses above compare against the frame before.
    player.previousHeld = input.held;
}

void playerStep(World& world, int slot) {
    PlayerState& player = world.state.players[static_cast<std::size_t>(slot)];
    if (player.dashCooldown > dashReady) {
        // Takes about 100 steps from 5 to 1, while a dash lasts some 41, so a dash is over long
        // before the next can start.
        player.dashCooldown = static_cast<float>(player.dashCooldown - dashCooldownDecay);
    }
    if (player.dashing) {
        player.speedFactor = addPrecise(player.speedFactor, dashRampUp);
        ignoreWhileDashing(player.body, true);
    }
    float s = player.speedFactor;
    // From 1 in steps of 0.15 the factor first passes 4.5 at 4.6, on the 24th step, and drops to
    // 4.4 in that same step. Bats and players stay ignored through the whole fall, until endDash.
    if (s > dashPeak) {
        player.dashing = false;
        player.recovering = true;
        s = addPrecise(s, -dashRampDown);
        player.speedFactor = s;
    } else if (player.recovering) {
        s = addPrecise(s, -dashRampDown);
        player.speedFactor = s;
    }
    if (s < 1.0f) {
        endDash(player);
        s = player.speedFactor;
    }
    Body& body = player.body;
    if (!isZero(player.moveDirection)) {
        // The stick gives only the direction: half tilt walks as fast as full tilt, and diagonals
        // are no faster.
        body.force += unit(player.moveDirection) * static_cast<float>(s * walkingForce);
        // From rest, the first dash step reaches 1.15 as a float, just under the threshold, so the
        // push below starts at 1.3.
        player.lastDirection = player.moveDirection;
    } else if (!isZero(player.lastDirection) && static_cast<double>(s) > coastingThreshold) {
        // A dash started from rest, or with the stick let go, keeps going.
        body.force += unit(player.lastDirection) * static_cast<float>(s * walkingForce);
    }
    // Damps the velocity so far; this step's force is still apart in body.force.
    body.velocity.x = static_cast<float>(body.velocity.x * velocityDamping);
    body.velocity.y = static_cast<float>(body.velocity.y * velocityDamping);
}

}  // namespace sim
