#pragma once

#include <SFML/System/Vector2.hpp>
#include <array>
#include <cstdint>
#include <type_traits>

#include "core/Pcg32.hpp"
#include "sim/Limits.hpp"
#include "sim/SlotInput.hpp"

namespace sim {

// An entity of a pool by index and generation. The generation counts the
// lives of the pool entry, so an id whose entity is gone no longer matches:
// it reads as gone, never as the entity that took the entry next.
struct EntityId {
    std::uint16_t index = 0;
    // 0: no entity.
    std::uint16_t generation = 0;

    bool none() const { return generation == 0; }
    bool operator==(const EntityId& other) const {
        return index == other.index && generation == other.generation;
    }
    bool operator!=(const EntityId& other) const { return !(*this == other); }
};

// A circle that moves: position, velocity and what the step collects.
struct Body {
    sf::Vector2f position;
    sf::Vector2f velocity;
    // Forces of this step alone, summed.
    sf::Vector2f force;
    // Displacement collected from contacts, added to the next move.
    sf::Vector2f correction;
    // The circle's bounding square starts at position + circleOffset.
    sf::Vector2f circleOffset;
    float radius = 0.f;
    float inverseMass = 1.f;
    // layerBit of each layer this body never touches.
    std::uint32_t ignoredLayers = 0;
    std::uint8_t layer = 0;
    // Takes part in contacts; a trigger only tells.
    bool solid = true;
    // Moves and collides; a body held still and out of every test when false.
    bool enabled = true;
    std::uint8_t spare = 0;
};

struct PlayerState {
    bool present = false;
    bool dashing = false;
    bool recovering = false;
    // Aims with a pointer this frame; the pointer is then at `pointer`.
    bool aimsAtPoint = false;
    Body body;
    std::int32_t score = 0;
    // Multiplies the walking force; rises during a dash.
    float speedFactor = 1.f;
    // 5 when a dash starts, then falling; a new dash needs it below 1.
    float dashCooldown = 0.f;
    // Frames since the last throw.
    std::uint32_t framesSinceThrow = 0;
    // The movement stick, frozen while a dash runs.
    sf::Vector2f moveDirection;
    // The last non-zero movement direction; straight down at first.
    sf::Vector2f lastDirection{0.f, 1.f};
    // Where the player aims: the aim stick, or the unit direction towards the pointer.
    sf::Vector2f aim;
    sf::Vector2f pointer;
    // The buttons held in the frame before, for the presses of this one.
    std::uint16_t previousHeld = 0;
    std::uint16_t spare = 0;
};

struct BirdState {
    // Counts the lives of this pool entry; odd or even says nothing.
    std::uint16_t generation = 0;
    bool alive = false;
    bool chasing = false;
    // Carried by a knife.
    bool hit = false;
    // Delivered to a "Bird Wall": a splatter until it is removed.
    bool scored = false;
    // The latest thing touched, other than the carrying knife, was the shown pentagram.
    bool inPentagram = false;
    // The chased player's slot; -1 for none.
    std::int8_t prey = -1;
    Body body;
    // The match's count of bats when this one was spawned: its name for people.
    std::uint32_t serial = 0;
    std::uint32_t spawnFrame = 0;
    // The frame it was delivered in.
    std::uint32_t scoredFrame = 0;
    // Frames since the last random target while wandering.
    std::uint32_t wanderFrames = 0;
    Pcg32 random{0};
    sf::Vector2f target;
    // Target minus position, from the last frame.
    sf::Vector2f direction;
    float arriveRadius = 0.f;
    // Set by the first knife that hits it.
    std::int32_t points = 1;
    // Where the knife that hit it was thrown from.
    sf::Vector2f throwOrigin;
    // The knife that hit it most recently, and that knife's thrower (-1: none).
    EntityId knife;
    std::int8_t thrower = -1;
    bool doomed = false;
    std::uint16_t spare = 0;
};

struct KnifeState {
    std::uint16_t generation = 0;
    bool alive = false;
    // Thrown in this frame: it flies from the next one.
    bool waiting = false;
    // Hit a knife wall.
    bool stopped = false;
    // It touched the other player: the match heard of it once.
    bool shovedPlayer = false;
    // Ends at the start of the next frame, crediting its thrower.
    bool doomed = false;
    std::int8_t thrower = -1;
    Body body;
    std::uint32_t serial = 0;
    std::uint32_t thrownFrame = 0;
    sf::Vector2f origin;
    // A unit vector.
    sf::Vector2f direction;
    // Collected from the bats it delivered.
    std::int32_t points = 0;
    // The value the next bat it hits gets.
    std::int32_t nextHit = 1;
    // Where its points show: where it hit; (0, 0) for its own position at the end.
    sf::Vector2f hitPosition;
    // Frames it has stood still since it ended with points, it and the bats
    // it carries: the weight of a delivery, before its points count.
    std::uint32_t heldFrames = 0;
};

struct PentagramState {
    // Seen by the players; a hidden one still touches where it vanished.
    bool shown = false;
    std::uint8_t routeLength = 0;
    // Position in route of the point being approached.
    std::uint8_t routeIndex = 0;
    std::uint8_t spare = 0;
    Body body;
    // Indices into the arena's pentagram points, visited in order.
    std::array<std::uint8_t, maxRoutePoints> route{};
    // Pixels per second along the route.
    float speed = 0.f;
};

// Something the match does at a frame of its own, as data.
struct Timer {
    enum class Action : std::uint8_t { None, StartRoute, RemoveBird };

    std::uint32_t due = 0;
    // The order timers were set in: those due together act in it.
    std::uint32_t serial = 0;
    Action action = Action::None;
    std::uint8_t spare = 0;
    std::uint16_t argument = 0;
    EntityId bird;
};

// The whole of a running match: every number that decides what the next
// frame plays. Plain and fixed in size, so that a copy is a saved state.
struct MatchState {
    // Frames played so far.
    std::uint32_t frame = 0;
    // Frames the clock runs on: one comes off in every frame after the
    // first, and the frame played with none left is the last.
    std::int32_t framesLeft = 0;
    std::uint32_t seed = 0;
    // Counts the bats and knives made, for their serials.
    std::uint32_t birdsMade = 0;
    std::uint32_t knivesMade = 0;
    std::uint32_t timersMade = 0;
    // Frames since the last spawn attempt, and the seconds between attempts.
    std::uint32_t framesSinceSpawn = 0;
    float spawnInterval = 0.f;
    bool over = false;
    std::uint8_t slotsInPlay = 0;
    std::uint16_t spare = 0;
    Pcg32 random{0};
    std::array<PlayerState, maxSlots> players{};
    std::array<BirdState, maxBirds> birds{};
    std::array<KnifeState, maxKnives> knives{};
    PentagramState pentagram;
    std::array<Timer, maxTimers> timers{};
};

static_assert(std::is_trivially_copyable_v<MatchState>, "a state is saved by copying its bytes");

}  // namespace sim
