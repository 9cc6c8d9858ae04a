#include <algorithm>
#include <array>

#include "physics/CollisionInfo.hpp"
#include "physics/Geometry.hpp"
#include "physics/NarrowPhase.hpp"
#include "sim/SimRules.hpp"
#include "sim/World.hpp"

namespace sim {

namespace {

// Share of the closing speed given back after a contact.
constexpr float restitution = 0.1f;
// Share of the penetration removed in one step.
constexpr float correctionFactor = 0.5f;

constexpr int maxMovers = maxSlots + 1 + maxBirds + maxKnives;

// A body that takes part in this step's tests.
struct Mover {
    Touched who;
    Body* body;
    ShapeSnapshot shape;
    // Around both the circle and its owner's position, which the polygon test takes as centre.
    sf::FloatRect bounds;
};

struct Contact {
    Body* a;
    // Null for a shape of the arena, which never moves.
    Body* b;
    sf::Vector2f normal;
    float depth;
};

sf::FloatRect boundsOf(const Body& body) {
    const sf::Vector2f corner = body.position + body.circleOffset;
    const float r = body.radius;
    const float minX = std::min(corner.x, body.position.x - r) - 1.f;
    const float minY = std::min(corner.y, body.position.y - r) - 1.f;
    const float maxX = std::max(corner.x + 2.f * r, body.position.x + r) + 1.f;
    const float maxY = std::max(corner.y + 2.f * r, body.position.y + r) + 1.f;
    return {minX, minY, maxX - minX, maxY - minY};
}

bool overlaps(const sf::FloatRect& a, const sf::FloatRect& b) {
    return a.left <= b.left + b.width && b.left <= a.left + a.width && a.top <= b.top + b.height &&
           b.top <= a.top + a.height;
}

bool ignores(std::uint32_t ignoredLayers, int layer) {
    return (ignoredLayers & layerBit(layer)) != 0;
}

bool reacts(Touched::Kind kind) {
    return kind == Touched::Kind::Bird || kind == Touched::Kind::Knife;
}

class Detection {
public:
    explicit Detection(World& world) : world_(world) {}

    // The level's own things first, the pentagram and then the arena's
    // shapes, as they were in the world before anything that moves in it;
    // then the pairs of moving bodies. A bat carried through the pentagram
    // into a "Bird Wall" touches both in one step, so nothing (another bat
    // of the same knife, say) comes between them.
    void run() {
        gather();
        for (std::size_t i = 0; i < count_; ++i) {
            if (i != pentagram_) {
                testMovers(movers_[pentagram_], movers_[i]);
            }
        }
        for (std::size_t i = 0; i < count_; ++i) {
            for (std::size_t s = 0; s < world_.arena.shapes.size(); ++s) {
                testShape(movers_[i], static_cast<int>(s));
            }
        }
        for (std::size_t i = 0; i < count_; ++i) {
            for (std::size_t j = i + 1; j < count_; ++j) {
                if (i != pentagram_ && j != pentagram_) {
                    testMovers(movers_[i], movers_[j]);
                }
            }
        }
    }

    void resolve() {
        for (std::size_t i = 0; i < contactCount_; ++i) {
            resolve(contacts_[i]);
        }
    }

private:
    void add(Touched::Kind kind, int index, Body& body) {
        Mover& mover = movers_[count_++];
        mover.who = {kind, index};
        mover.body = &body;
        mover.shape = circleOf(body);
        mover.bounds = boundsOf(body);
    }

    void gather() {
        MatchState& state = world_.state;
        for (int slot = 0; slot < maxSlots; ++slot) {
            if (state.players[static_cast<std::size_t>(slot)].present) {
                add(Touched::Kind::Player, slot,
                    state.players[static_cast<std::size_t>(slot)].body);
            }
        }
        pentagram_ = count_;
        add(Touched::Kind::Pentagram, 0, state.pentagram.body);
        for (int i = 0; i < maxBirds; ++i) {
            BirdState& bird = state.birds[static_cast<std::size_t>(i)];
            if (bird.alive && bird.body.enabled) {
                add(Touched::Kind::Bird, i, bird.body);
            }
        }
        for (int i = 0; i < maxKnives; ++i) {
            KnifeState& knife = state.knives[static_cast<std::size_t>(i)];
            if (knife.alive && knife.body.enabled) {
                add(Touched::Kind::Knife, i, knife.body);
            }
        }
    }

    // The thrower's own knife never touches it.
    bool ownKnife(const Mover& a, const Mover& b) const {
        const auto thrower = [this](const Mover& knife) {
            return world_.state.knives[static_cast<std::size_t>(knife.who.index)].thrower;
        };
        if (a.who.kind == Touched::Kind::Knife && b.who.kind == Touched::Kind::Player) {
            return thrower(a) == b.who.index;
        }
        if (b.who.kind == Touched::Kind::Knife && a.who.kind == Touched::Kind::Player) {
            return thrower(b) == a.who.index;
        }
        return false;
    }

    void testMovers(Mover& a, Mover& b) {
        // Either may have left the physics earlier in this pass.
        if (!a.body->enabled || !b.body->enabled) {
            return;
        }
        if (!reacts(a.who.kind) && !reacts(b.who.kind) && !(a.body->solid && b.body->solid)) {
            return;
        }
        if (ignores(a.body->ignoredLayers, b.body->layer) ||
            ignores(b.body->ignoredLayers, a.body->layer) || ownKnife(a, b)) {
            return;
        }
        if (!overlaps(a.bounds, b.bounds)) {
            return;
        }
        CollisionInfo info;
        if (!narrowphase::testShapes(a.shape, b.shape, info)) {
            return;
        }
        tell(a.who, b.who);
        tell(b.who, a.who);
        if (a.body->solid && b.body->solid) {
            record({a.body, b.body, info.normal, info.depth});
        }
    }

    void testShape(Mover& a, int index) {
        const ArenaShape& shape = world_.arena.shapes[static_cast<std::size_t>(index)];
        if (!a.body->enabled) {
            return;
        }
        if (!reacts(a.who.kind) && !(a.body->solid && shape.solid)) {
            return;
        }
        if (ignores(a.body->ignoredLayers, shape.layer) ||
            ignores(shape.ignoredLayers, a.body->layer)) {
            return;
        }
        if (!overlaps(a.bounds, shape.bounds)) {
            return;
        }
        CollisionInfo info;
        if (!narrowphase::testShapes(a.shape, shape.shape, info)) {
            return;
        }
        tell(a.who, {Touched::Kind::Shape, index});
        if (a.body->solid && shape.solid) {
            record({a.body, nullptr, info.normal, info.depth});
        }
    }

    void tell(const Touched& self, const Touched& other) {
        if (self.kind == Touched::Kind::Bird) {
            birdTouches(world_, self.index, other);
        } else if (self.kind == Touched::Kind::Knife) {
            knifeTouches(world_, self.index, other);
        }
    }

    void record(const Contact& contact) {
        if (contactCount_ < contacts_.size()) {
            contacts_[contactCount_++] = contact;
        }
    }

    static void resolve(const Contact& contact) {
        Body& a = *contact.a;
        const float ia = a.inverseMass;
        const float ib = contact.b != nullptr ? contact.b->inverseMass : 0.f;
        if (ia == 0.f && ib == 0.f) {
            return;
        }
        const sf::Vector2f vb = contact.b != nullptr ? contact.b->velocity : sf::Vector2f();
        const sf::Vector2f n = contact.normal;
        // Closing speed along the normal; positive means already moving apart.
        const float rel = geometry::dot(vb - a.velocity, n);
        if (rel > 0.f) {
            return;
        }
        // j <= 0: a is pushed back along -n, b along +n.
        const float j = rel * (1.f + restitution) / (ia + ib);
        a.velocity += n * j * ia;
        const float k = std::max(contact.depth, 0.f) / (ia + ib) * correctionFactor;
        a.correction -= n * k * ia;
        if (contact.b != nullptr) {
            contact.b->velocity -= n * j * ib;
            contact.b->correction += n * k * ib;
        }
    }

    World& world_;
    std::array<Mover, maxMovers> movers_;
    std::size_t count_ = 0;
    std::size_t pentagram_ = 0;
    // Far more than a full arena makes in one step; past it, contacts go unanswered.
    std::array<Contact, 512> contacts_;
    std::size_t contactCount_ = 0;
};

void integrate(Body& body) {
    // Semi-implicit Euler: the new velocity moves the body in this same step.
    body.velocity += body.force * body.inverseMass * stepSeconds;
    body.position += body.velocity * stepSeconds + body.correction;
    body.force = {0.f, 0.f};
    body.correction = {0.f, 0.f};
}

void fixedUpdates(World& world) {
    MatchState& state = world.state;
    for (int slot = 0; slot < maxSlots; ++slot) {
        if (state.players[static_cast<std::size_t>(slot)].present) {
            playerStep(world, slot);
        }
    }
    pentagramStep(world);
    for (int i = 0; i < maxBirds; ++i) {
        if (state.birds[static_cast<std::size_t>(i)].alive) {
            birdStep(world, i);
        }
    }
}

void integrateAll(World& world) {
    MatchState& state = world.state;
    for (PlayerState& player : state.players) {
        if (player.present) {
            integrate(player.body);
        }
    }
    if (state.pentagram.shown) {
        integrate(state.pentagram.body);
    }
    for (BirdState& bird : state.birds) {
        if (bird.alive && bird.body.enabled && !world.heldStill(bird)) {
            integrate(bird.body);
        }
    }
    for (KnifeState& knife : state.knives) {
        if (knife.alive && knife.body.enabled) {
            integrate(knife.body);
        }
    }
}

}  // namespace

void physicsStep(World& world) {
    Detection detection(world);
    detection.run();
    detection.resolve();
    fixedUpdates(world);
    integrateAll(world);
}

}  // namespace sim
