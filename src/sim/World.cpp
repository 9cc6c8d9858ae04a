/*
 * Gives the rules their shared operations on a match: raising events, finding birds and knives by
 * id, crediting points and setting timers. An id pairs an array index with a generation, and finds
 * its bird or knife only while that slot is alive with the same generation; otherwise the lookup
 * gives null, which callers must expect.
 */
#include "sim/World.hpp"

namespace sim {

MatchEvent& World::emit(MatchEvent::Kind kind, MatchEvent::Subject subjectKind,
                        std::uint32_t subject) {
    MatchEvent event;
    event.frame = state.frame;
    event.kind = kind;
    event.subjectKind = subjectKind;
    event.subject = subject;
    events.push_back(event);
    // The caller fills in the remaining fields through this reference, but the next emit may
    // reallocate the vector, so it must not be kept past that.
    return events.back();
}

BirdState* World::bird(EntityId id) {
    if (id.none() || id.index >= state.birds.size()) {
        return nullptr;
    }
    BirdState& bird = state.birds[id.index];
    return bird.alive && bird.generation == id.generation ? &bird : nullptr;
}

KnifeState* World::knife(EntityId id) {
    if (id.none() || id.index >= state.knives.size()) {
        return nullptr;
    }
    KnifeState& knife = state.knives[id.index];
    return knife.alive && knife.generation == id.generation ? &knife : nullptr;
}

EntityId World::idOf(const KnifeState& knife) const {
    // The index is the distance from the array's start, so the knife must be the element itself,
    // not a copy.
    return {static_cast<std::uint16_t>(&knife - state.knives.data()), knife.generation};
}

EntityId World::idOf(const BirdState& bird) const {
    return {static_cast<std::uint16_t>(&bird - state.birds.data()), bird.generation};
}

void World::credit(int slot, std::int32_t points, MatchEvent::Subject subjectKind,
                   std::uint32_t subject, sf::Vector2f position) {
    PlayerState& player = state.players[static_cast<std::size_t>(slot)];
    player.score += points;
    // Emitted after the addition, so the event carries the new total: a score of 3 credited with 2
    // reports points 2 and score 5.
    MatchEvent& scored = emit(MatchEvent::Kind::PointsScored, subjectKind, subject);
    scored.slot = static_cast<std::int8_t>(slot);
    scored.points = points;
    scored.score = player.score;
    scored.position = position;
}

bool World::heldStill(const BirdState& bird) {
    const KnifeState* carrier = bird.hit ? knife(bird.knife) : nullptr;
    return carrier != nullptr && carrier->heldFrames > 0;
}

bool World::addTimer(std::uint32_t due, Timer::Action action, std::uint16_t argument,
                     EntityId bird) {
    for (Timer& timer : state.timers) {
        if (timer.action != Timer::Action::None) {
            continue;
        }
        timer.due = due;
        // Free slots are filled again, so a timer's place in the array does not tell which was set
        // first; the serial does.
        timer.serial = state.timersMade++;
        timer.action = action;
        timer.argument = argument;
        timer.bird = bird;
        return true;
    }
    return false;
}

ShapeSnapshot circleOf(const Body& body) {
    ShapeSnapshot shape;
    shape.kind = ShapeSnapshot::Kind::Circle;
    shape.circlePosition = body.position + body.circleOffset;
    shape.radius = body.radius;
    shape.ownerPosition = body.position;
    return shape;
}

}  // namespace sim
