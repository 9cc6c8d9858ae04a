#include <algorithm>

#include "physics/Geometry.hpp"
#include "sim/SimRules.hpp"
#include "sim/World.hpp"

namespace sim {

namespace {

constexpr float speed = 700.f;
constexpr float range = 550.f;
constexpr float circleRadius = 7.03125f;
// Force on the other player's body in every physics step of contact.
constexpr float shoveForce = 100000.f;

// The bat takes its point value (first knife only), this knife's velocity
// and its credit, and becomes a trigger; taken over from another knife (or
// none), it loses its pentagram mark.
void carry(World& world, KnifeState& knife, BirdState& bird) {
    // Taking the bat over is a contact like any other: the pentagram was not
    // the last thing it touched. Done here as well as in the bat's own
    // notification, so that the order of the two does not matter.
    if (world.knife(bird.knife) != &knife) {
        bird.inPentagram = false;
        MatchEvent& carries =
            world.emit(MatchEvent::Kind::KnifeCarries, MatchEvent::Subject::Bird, bird.serial);
        carries.slot = knife.thrower;
        carries.position = bird.body.position;
    }
    // A bat keeps the value the first knife gave it.
    if (!bird.hit) {
        bird.points = knife.nextHit;
        ++knife.nextHit;
    }
    bird.body.solid = false;
    bird.body.velocity = knife.body.velocity;
    bird.hit = true;
    bird.knife = world.idOf(knife);
    bird.thrower = knife.thrower;
    bird.throwOrigin = knife.origin;
}

// Pushes the other player along the flight, never beyond the knife's speed.
void shove(const KnifeState& knife, Body& player) {
    sf::Vector2f force = knife.direction * shoveForce;
    const float inverseMass = player.inverseMass;
    const float knifeSpeed = geometry::length(knife.body.velocity);
    if (inverseMass > 0.f && knifeSpeed > 0.f) {
        // The full push adds 833 px/s a step to a player of mass 1. A knife
        // thrown from inside the other player's circle touches it for three
        // or four steps: 2300 to 2900 px/s, a step's move as long as the
        // player's radius, and a centre carried into a wall in one step gets
        // no push back. A knife pushes no faster than it flies.
        const sf::Vector2f along = knife.body.velocity / knifeSpeed;
        const float room = knifeSpeed - geometry::dot(player.velocity, along);
        if (room <= 0.f) {
            return;
        }
        const float gain = geometry::dot(force, along) * inverseMass * stepSeconds;
        if (gain > room) {
            force *= room / gain;
        }
    }
    player.force += force;
}

sf::Vector2f circlePosition(const KnifeState& knife) {
    return knife.body.position + knife.body.circleOffset;
}

void endAt(KnifeState& knife, sf::Vector2f position) {
    knife.hitPosition = position;
    knife.doomed = true;
    // Gone from the moving bodies: it stays where it ended until removed.
    knife.body.enabled = false;
}

}  // namespace

void throwKnife(World& world, int slot, sf::Vector2f direction) {
    for (KnifeState& knife : world.state.knives) {
        if (knife.alive) {
            continue;
        }
        const PlayerState& player = world.state.players[static_cast<std::size_t>(slot)];
        const std::uint16_t generation = static_cast<std::uint16_t>(knife.generation + 1);
        knife = KnifeState{};
        knife.generation = generation == 0 ? 1 : generation;
        knife.alive = true;
        knife.waiting = true;
        knife.thrower = static_cast<std::int8_t>(slot);
        knife.serial = world.state.knivesMade++;
        knife.thrownFrame = world.state.frame;
        knife.origin = player.body.position;
        knife.direction = direction;
        Body& body = knife.body;
        body.position = knife.origin;
        body.velocity = direction * speed;
        body.radius = circleRadius;
        body.layer = layer::other;
        body.ignoredLayers = layerBit(layer::map);
        body.solid = false;
        // Out of the physics until it flies in the next frame.
        body.enabled = false;
        MatchEvent& thrown =
            world.emit(MatchEvent::Kind::KnifeThrown, MatchEvent::Subject::Knife, knife.serial);
        thrown.slot = knife.thrower;
        thrown.position = knife.origin;
        return;
    }
}

void knifeFrame(World& world, int index) {
    KnifeState& knife = world.state.knives[static_cast<std::size_t>(index)];
    if (knife.waiting) {
        knife.waiting = false;
        knife.body.enabled = true;
    }
    if (geometry::length(knife.body.position - knife.origin) > range) {
        knife.doomed = true;
    }
}

void knifeTouches(World& world, int index, const Touched& other) {
    KnifeState& knife = world.state.knives[static_cast<std::size_t>(index)];
    if (other.kind == Touched::Kind::Shape) {
        const ArenaShape& shape = world.arena.shapes[static_cast<std::size_t>(other.index)];
        if (shape.spawn) {
            endAt(knife, circlePosition(knife));
        }
        if (shape.knifeWall && !knife.stopped) {
            knife.stopped = true;
            endAt(knife, circlePosition(knife));
        }
        if (shape.knifeEnd) {
            endAt(knife, circlePosition(knife));
        }
        return;
    }
    if (other.kind == Touched::Kind::Bird) {
        carry(world, knife, world.state.birds[static_cast<std::size_t>(other.index)]);
        return;
    }
    if (other.kind == Touched::Kind::Player) {
        PlayerState& player = world.state.players[static_cast<std::size_t>(other.index)];
        shove(knife, player.body);
        if (!knife.shovedPlayer) {
            MatchEvent& shoved =
                world.emit(MatchEvent::Kind::Shoved, MatchEvent::Subject::Knife, knife.serial);
            shoved.slot = static_cast<std::int8_t>(other.index);
            shoved.position = circlePosition(knife);
        }
        knife.shovedPlayer = true;
        knife.hitPosition = circlePosition(knife);
    }
}

bool holdKnife(World& world, int index) {
    KnifeState& knife = world.state.knives[static_cast<std::size_t>(index)];
    const int frames = std::min(knife.points, longestHold);
    if (static_cast<int>(knife.heldFrames) >= frames) {
        return false;
    }
    ++knife.heldFrames;
    // A knife that ran out of range was still flying.
    knife.body.enabled = false;
    return true;
}

void endKnife(World& world, int index) {
    KnifeState& knife = world.state.knives[static_cast<std::size_t>(index)];
    if (knife.hitPosition == sf::Vector2f(0.f, 0.f)) {
        knife.hitPosition = knife.body.position;
    }
    if (knife.thrower >= 0 && knife.points != 0) {
        world.credit(knife.thrower, knife.points, MatchEvent::Subject::Knife, knife.serial,
                     knife.hitPosition);
    }
    knife.alive = false;
}

}  // namespace sim
