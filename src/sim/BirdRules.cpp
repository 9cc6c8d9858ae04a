#include <cmath>

#include "physics/Geometry.hpp"
#include "sim/SimRules.hpp"
#include "sim/World.hpp"

namespace sim {

namespace {

const sf::Vector2f startPosition(960.f, 590.f);
constexpr float circleRadius = 16.f;
constexpr float inverseMass = 400.f;
constexpr float flyingSpeed = 150.f;
// A chasing bat stands still this close to its prey.
constexpr float arriveRadius = 30.f;
// A player nearer than this is chased.
constexpr float chaseDistance = 130.f;
// Both coordinates of a wander target this close count as reached.
constexpr float wanderReach = 5.f;
// A wandering bat picks a new target after this long anyway.
constexpr std::uint32_t wanderTimeoutFrames = 10 * framesPerSecond;
// A hit bat this far from its knife's origin is gone.
constexpr float hitRange = 550.f;
constexpr int pentagramFactor = 3;
// A delivered bat shows its splatter this long.
constexpr std::uint32_t splatterFrames = framesPerSecond;

// Wander targets: x = 200 + (u mod 1520), y = 200 + (u mod 680), u in [1, 10000].
constexpr int targetMargin = 200;
constexpr int targetSpanX = 1520;
constexpr int targetSpanY = 680;
constexpr int drawMax = 10000;

void pickTarget(BirdState& bird) {
    const int u1 = bird.random.between(1, drawMax);
    const int u2 = bird.random.between(1, drawMax);
    bird.target = sf::Vector2f(static_cast<float>(targetMargin + u1 % targetSpanX),
                               static_cast<float>(targetMargin + u2 % targetSpanY));
}

// The nearest player within reach; on equal distances the later slot.
void lookForPrey(World& world, BirdState& bird) {
    int nearest = -1;
    float nearestDistance = INFINITY;
    for (int slot = 0; slot < maxSlots; ++slot) {
        const PlayerState& player = world.state.players[static_cast<std::size_t>(slot)];
        if (!player.present) {
            continue;
        }
        const float distance = geometry::length(player.body.position - bird.body.position);
        if (distance <= nearestDistance) {
            nearest = slot;
            nearestDistance = distance;
        }
    }
    if (nearest >= 0 && nearestDistance < chaseDistance) {
        bird.chasing = true;
        bird.prey = static_cast<std::int8_t>(nearest);
    }
}

bool isCarrier(World& world, const BirdState& bird, const Touched& other) {
    return other.kind == Touched::Kind::Knife && !bird.knife.none() &&
           world.knife(bird.knife) == &world.state.knives[static_cast<std::size_t>(other.index)];
}

void credit(World& world, BirdState& bird) {
    if (KnifeState* carrier = world.knife(bird.knife)) {
        carrier->points += bird.points;
        return;
    }
    // The knife is already gone (it reached a wall or its range first), so its
    // points have been counted: the bat's go straight to the thrower.
    if (bird.thrower < 0) {
        return;
    }
    world.credit(bird.thrower, bird.points, MatchEvent::Subject::Bird, bird.serial,
                 bird.body.position);
}

void deliver(World& world, BirdState& bird) {
    bird.scored = true;
    bird.scoredFrame = world.state.frame;
    bird.body.enabled = false;
    if (bird.inPentagram) {
        bird.points *= pentagramFactor;
    }
    MatchEvent& delivered =
        world.emit(MatchEvent::Kind::BirdDelivered, MatchEvent::Subject::Bird, bird.serial);
    delivered.slot = bird.thrower;
    delivered.tripled = bird.inPentagram;
    delivered.points = bird.points;
    delivered.position = bird.body.position;
    credit(world, bird);
    world.addTimer(world.state.frame + splatterFrames, Timer::Action::RemoveBird, 0,
                   world.idOf(bird));
}

}  // namespace

void spawnBird(World& world) {
    for (BirdState& bird : world.state.birds) {
        if (bird.alive) {
            continue;
        }
        const std::uint16_t generation = static_cast<std::uint16_t>(bird.generation + 1);
        bird = BirdState{};
        bird.generation = generation == 0 ? 1 : generation;
        bird.alive = true;
        bird.serial = world.state.birdsMade++;
        bird.spawnFrame = world.state.frame;
        bird.random = Pcg32(world.state.random.next());
        bird.arriveRadius = arriveRadius;
        Body& body = bird.body;
        body.position = startPosition;
        body.radius = circleRadius;
        body.inverseMass = inverseMass;
        body.layer = layer::bird;
        body.ignoredLayers = layerBit(layer::map);
        pickTarget(bird);
        return;
    }
}

void birdFrame(World& world, int index) {
    BirdState& bird = world.state.birds[static_cast<std::size_t>(index)];
    const sf::Vector2f position = bird.body.position;
    bird.direction = bird.target - position;
    if (bird.chasing) {
        if (bird.prey >= 0) {
            bird.target = world.state.players[static_cast<std::size_t>(bird.prey)].body.position;
        }
    } else {
        ++bird.wanderFrames;
        if (bird.wanderFrames >= wanderTimeoutFrames) {
            pickTarget(bird);
            bird.wanderFrames = 0;
        }
        lookForPrey(world, bird);
    }
    if (!bird.chasing && std::abs(position.x - bird.target.x) <= wanderReach &&
        std::abs(position.y - bird.target.y) <= wanderReach) {
        pickTarget(bird);
    }
    if (bird.hit && geometry::length(position - bird.throwOrigin) > hitRange) {
        bird.doomed = true;
    }
}

void birdStep(World& world, int index) {
    BirdState& bird = world.state.birds[static_cast<std::size_t>(index)];
    if (bird.hit || !bird.body.enabled) {
        return;
    }
    if (bird.chasing && geometry::length(bird.target - bird.body.position) <= bird.arriveRadius) {
        bird.body.velocity = {0.f, 0.f};
        return;
    }
    // A bat exactly on its target has no direction to fly in.
    const float distance = geometry::length(bird.direction);
    bird.body.velocity =
        distance > 0.f ? bird.direction / distance * flyingSpeed : sf::Vector2f(0.f, 0.f);
}

void birdTouches(World& world, int index, const Touched& other) {
    BirdState& bird = world.state.birds[static_cast<std::size_t>(index)];
    const ArenaShape* shape = other.kind == Touched::Kind::Shape
                                  ? &world.arena.shapes[static_cast<std::size_t>(other.index)]
                                  : nullptr;
    // A free bat passes through spawn points and is solid against the rest;
    // a hit bat stays a trigger.
    if (shape != nullptr && shape->spawn) {
        bird.body.solid = false;
    } else if (!bird.hit) {
        bird.body.solid = true;
    }
    if (bird.hit && !bird.scored && shape != nullptr && shape->birdWall) {
        deliver(world, bird);
    }
    if (!bird.scored && shape != nullptr && shape->noPointWall) {
        bird.doomed = true;
    }
    // The knife that carries the bat touches it in every step; only other
    // contacts tell whether the pentagram was the last thing it went through.
    if (isCarrier(world, bird, other)) {
        return;
    }
    bird.inPentagram = other.kind == Touched::Kind::Pentagram && world.state.pentagram.shown;
}

void removeBird(World& world, EntityId id) {
    if (BirdState* bird = world.bird(id)) {
        bird->doomed = true;
    }
}

}  // namespace sim
