#pragma once

#include <SFML/System/Vector2.hpp>
#include <vector>

#include "sim/Arena.hpp"
#include "sim/MatchEvent.hpp"
#include "sim/MatchState.hpp"
#include "sim/SlotInput.hpp"

namespace sim {

// What a body touched in a physics step.
struct Touched {
    enum class Kind { Player, Bird, Knife, Pentagram, Shape };
    Kind kind;
    int index;
};

// The state of a match, its arena and the frame's events, as the rules
// below work on them.
struct World {
    MatchState& state;
    const Arena& arena;
    std::vector<MatchEvent>& events;

    MatchEvent& emit(MatchEvent::Kind kind, MatchEvent::Subject subjectKind, std::uint32_t subject);
    BirdState* bird(EntityId id);
    KnifeState* knife(EntityId id);
    EntityId idOf(const KnifeState& knife) const;
    EntityId idOf(const BirdState& bird) const;
    // The points go to the slot's player, told as a PointsScored event of
    // the subject at the position.
    void credit(int slot, std::int32_t points, MatchEvent::Subject subjectKind,
                std::uint32_t subject, sf::Vector2f position);
    // Carried by a knife that stands still before its points count.
    bool heldStill(const BirdState& bird);
    // False when every timer is taken; nothing in a match sets that many.
    bool addTimer(std::uint32_t due, Timer::Action action, std::uint16_t argument, EntityId bird);
};

// The rules, each run by the frame or the physics step in its place.
void playerFrame(World& world, int slot, const SlotInput& input);
void playerStep(World& world, int slot);

void spawnBird(World& world);
void birdFrame(World& world, int index);
void birdStep(World& world, int index);
void birdTouches(World& world, int index, const Touched& other);
void removeBird(World& world, EntityId id);

void throwKnife(World& world, int slot, sf::Vector2f direction);
void knifeFrame(World& world, int index);
void knifeTouches(World& world, int index, const Touched& other);
// The knife's points go to its thrower.
void endKnife(World& world, int index);
// An ended knife with points stands still one more frame instead of ending
// yet: true when it does.
bool holdKnife(World& world, int index);

void scheduleRoutes(World& world);
void startRoute(World& world, int route);
void pentagramStep(World& world);

void physicsStep(World& world);

// The circle of a body as the shape tests read it.
ShapeSnapshot circleOf(const Body& body);

}  // namespace sim
