/*
 * Builds a random scene from a seed, runs it with the chosen detector and writes a journal of what
 * happens. A frame may swap some objects, lets shapes follow their owners, does one to three
 * physics steps and turns bodies back at the edges. In a step the detector fills the manager's
 * contacts, the manager resolves and integrates them, and the journal notes contacts, positions
 * and velocities. Observers write to the same journal during detection, and some change the scene
 * at that moment. Names come from running numbers and floats are written as bits, so two runs with
 * the same options can be compared line by line.
 */
#include "physics/DifferentialScene.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <random>

#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/IRigidBodyObserver.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/PolygonCollider.hpp"
#include "physics/ReferenceDetector.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"

namespace differential {

namespace {

// Writes the bit pattern, so values that print or compare alike still differ: 0 gives 00000000 and
// -0 gives 80000000, while 1 gives 3f800000. NaN, which is unequal to itself, can be compared this
// way too. The buffer holds eight digits and the closing zero.
std::string bits(float value) {
    std::uint32_t u;
    std::memcpy(&u, &value, sizeof u);
    char text[9];
    std::snprintf(text, sizeof text, "%08x", u);
    return text;
}

std::string bits(sf::Vector2f v) {
    return "(" + bits(v.x) + "," + bits(v.y) + ")";
}

// Names for the pointers a run meets, so that two runs compare by name.
struct Journal {
    std::vector<std::string> lines;
    // Entries stay after their object is deleted. If a new collider or body gets the same address,
    // registering it overwrites the old name.
    std::map<const Collider*, std::string> colliders;
    std::map<const RigidBody*, std::string> bodies;

    // An unknown pointer becomes a question mark instead of its address, which would differ from
    // run to run. It uses find because operator[] would insert an entry.
    std::string name(const Collider& collider) const {
        const auto found = colliders.find(&collider);
        return found == colliders.end() ? "?" : found->second;
    }
    std::string name(const RigidBody* body) const {
        const auto found = bodies.find(body);
        return found == bodies.end() ? "?" : found->second;
    }
};

// Read in the middle of a pass, this shows how many contacts were already stored when a
// notification came, so the order of storing and notifying is compared as well.
std::string contactCount() {
    return std::to_string(PhysicsManager::instance().contacts.size());
}

class Recorder : public Component, public IRigidBodyObserver {
public:
    // Saying it keeps the colliders or not (true of it either way).
    Recorder(Journal& journal, bool saysItKeeps) : journal_(journal), saysItKeeps_(saysItKeeps) {}

    // Keeps the journal by reference, so no collision may be reported to it once the Scene that
    // owns the journal is gone.
    void onCollision(Collider& other) override {
        journal_.lines.push_back(gameObject->name + " hit " + journal_.name(other) + " with " +
                                 contactCount() + " contacts");
    }
    // The answer may change how the detector works, but not what it reports. Recorders giving both
    // answers are therefore mixed in one scene.
    bool keepsColliders() const override { return saysItKeeps_; }

private:
    Journal& journal_;
    bool saysItKeeps_;
};

enum class Meddling {
    MoveOwner,
    MoveOther,
    FlipTrigger,
    IgnoreLayer,
    IgnoreBody,
    Register,
    Unregister,
    FlipStatic
};
// Has to match the number of values above, because a random number from 0 to 7 is cast to the
// enumeration. A new value is not drawn until this grows.
constexpr int meddlingKinds = 8;

// Changes the scene in the middle of a pass, the way a game observer may.
class Meddler : public Component, public IRigidBodyObserver {
public:
    Meddler(Journal& journal, Meddling what) : journal_(journal), what_(what) {}

    // The line is written before the change, so the journal shows the cause ahead of its effects.
    void onCollision(Collider& other) override {
        ++calls_;
        journal_.lines.push_back(gameObject->name + " meddles with " + journal_.name(other));
        // newObject gives its object a body before anything else, so there is one to find here.
        RigidBody* own = gameObject->getComponent<RigidBody>();
        switch (what_) {
            case Meddling::MoveOwner:
                // Moves the owner alone. Its shapes stay behind until the next join, so tests that
                // measure from the owner and tests that measure from the shape see different
                // places.
                gameObject->move(2.5f, -1.5f);
                break;
            case Meddling::MoveOther:
                // Collider itself offers no move, so this looks for an SFML base in the actual
                // class. A collider without one, such as the probe, stays where it is.
                if (auto* shape = dynamic_cast<sf::Transformable*>(&other)) {
                    shape->move(1.f, 0.5f);
                }
                break;
            case Meddling::FlipTrigger:
                // Switches the first collider found on the owner and leaves the loop. The second
                // break leaves the switch.
                for (const auto& component : gameObject->components) {
                    if (auto* collider = dynamic_cast<Collider*>(component.get())) {
                        collider->hasPhysics = !collider->hasPhysics;
                        break;
                    }
                }
                break;
            case Meddling::IgnoreLayer:
                // Acts on calls 3, 6, 9 and so on, so some collisions with that layer are reported
                // before it is ignored.
                if (calls_ % 3 == 0 && other.body != nullptr) {
                    own->ignoredLayers.push_back(other.body->layer);
                }
                break;
            case Meddling::IgnoreBody:
                if (calls_ % 2 == 0) {
                    own->ignoredBodies.push_back(other.body);
                }
                break;
            case Meddling::Register:
                // The pointer is cleared after use, which keeps the same collider from being
                // registered a second time.
                if (waiting != nullptr) {
                    PhysicsManager::instance().addCollider(waiting);
                    waiting = nullptr;
                }
                break;
            case Meddling::Unregister:
                // Waits for the second call, then takes the other collider out of the manager's
                // list while the detector is still working through its pass.
                if (calls_ == 2) {
                    PhysicsManager::instance().removeCollider(&other);
                }
                break;
            case Meddling::FlipStatic:
                // The other body turns static (quiet, when nobody observes
                // it) or movable again.
                if (other.body != nullptr) {
                    // Each further collision switches it back, so a body can change sides several
                    // times within a pass.
                    other.body->isStatic = !other.body->isStatic;
                }
                break;
        }
    }

    // Registered by the first collision (Register only).
    Collider* waiting = nullptr;

private:
    Journal& journal_;
    Meddling what_;
    int calls_ = 0;
};

// A collider class of its own: it meets whatever has its owner within reach.
class ProbeCollider : public Collider {
public:
    explicit ProbeCollider(float reach) : reach_(reach) {}

    // Looks for the body and nothing more. The outline is neither sized nor placed, so its bounds
    // say nothing about what this collider can hit.
    void start() override { findBody(); }

    // Compares squared distances, which saves the root. With a reach of 10 and owners 6 and 8
    // apart, 36 + 64 = 100 is not more than 100, so a distance equal to the reach still hits.
    bool testCollision(Collider& other, CollisionInfo& info) override {
        if (other.gameObject == nullptr) {
            return false;
        }
        const sf::Vector2f d = other.gameObject->getPosition() - gameObject->getPosition();
        if (d.x * d.x + d.y * d.y > reach_ * reach_) {
            return false;
        }
        // A fixed result that does not depend on where the other one is, so it gives the same
        // contact values for any hit.
        info.normal = sf::Vector2f(0.f, 1.f);
        info.depth = 0.5f;
        return true;
    }

protected:
    sf::Shape& shape() override { return outline_; }

private:
    float reach_;
    sf::RectangleShape outline_;
};

// A box of a subclass: the shape tests treat it as a box, the broad phase as
// a stranger.
class MarkedBox : public BoxCollider {};

// addRandomObject draws an index from 0 to 4, so its bounds have to change along with this list.
const int layers[] = {1, 2, 8, 10, 13};

// One generator supplies all the random choices, and none of them depends on what the detector
// found. Both runs therefore build the same objects in the same order, and a difference in the
// journals comes from the detection. Adding or moving a draw changes the scenes of all seeds.
class Scene {
public:
    Scene(const SceneOptions& options, Detector detector)
        : options_(options), detector_(detector), random_(options.seed) {}

    std::vector<std::string> run() {
        // These go first and so take the places 0 to 15 in live_, which churn relies on to leave
        // them alone.
        addTouchingShapes();
        for (int i = 0; i < options_.objects; ++i) {
            addRandomObject();
        }
        if (options_.degenerate) {
            addDegenerateShapes();
        }
        // Needed before the first step, so that the queued components are started and the waiting
        // circles are taken off the list.
        join();
        for (int frame = 0; frame < options_.frames; ++frame) {
            // True in frames 5, 11, 17 and so on, so the first five frames run with the starting
            // objects.
            if (frame % 6 == 5) {
                churn();
            }
            // With followEvery at 7, joins come in frames 0, 7, 14, and shapes lag behind their
            // owners in between. A waiting circle forces a join, because it must be registered and
            // taken off again before the steps. followEvery must be at least 1, as it is the
            // divisor.
            if (frame % options_.followEvery == 0 || !pendingUnregister_.empty()) {
                join();
            }
            const int steps = pick(1, 3);
            for (int s = 0; s < steps; ++s) {
                step(frame, s);
            }
            bounce();
        }
        // Moves the journal out, so a Scene is good for one run.
        return std::move(journal_.lines);
    }

private:
    // Plain pointers to what the object manager owns. An entry has to leave live_ before a join
    // deletes its object, since step and bounce follow both pointers.
    struct Live {
        GameObject* object;
        RigidBody* body;
    };

    // Both bounds are included, and low must not be above high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }
    // Half-pixel steps, so that edges and distances often meet exactly.
    float snapped(float low, float high) {
        // Doubling, rounding and halving lands on the grid: 3.3 becomes 6.6, then 7, then 3.5.
        return std::round(std::uniform_real_distribution<float>(low, high)(random_) * 2.f) / 2.f;
    }

    // The body goes in before any collider, so the colliders added later use this one.
    GameObject* newObject(sf::Vector2f position, bool isStatic, float inverseMass,
                          sf::Vector2f velocity, int layer) {
        auto object = std::make_unique<GameObject>("o" + std::to_string(made_++));
        object->setPosition(position);
        auto body = std::make_unique<RigidBody>();
        body->isStatic = isStatic;
        body->inverseMass = inverseMass;
        body->velocity = velocity;
        body->layer = layer;
        RigidBody* raw = object->addComponent(std::move(body));
        // Marks the object as having a body. The collider tests show that a body added without
        // setting this gets a default one beside it.
        object->hasRigidBody = true;
        journal_.bodies[raw] = object->name;
        // Hands the object over, so its name had to be read before this. What follows uses the
        // pointer that add returns.
        GameObject* added = GameObjectManager::instance().add(std::move(object));
        live_.push_back(Live{added, raw});
        return added;
    }

    // Sets what a creator in the game would set, then takes the plain pointer, since the unique
    // one is empty after the move. The running number in the name tells two colliders of one owner
    // apart.
    template <class T>
    T* addCollider(GameObject& owner, std::unique_ptr<T> collider, sf::Vector2f offset,
                   bool solid) {
        collider->offset = offset;
        collider->hasPhysics = solid;
        collider->layer = Collider::debugLayer;
        T* raw = owner.addComponent(std::move(collider));
        journal_.colliders[raw] = owner.name + "#" + std::to_string(collidersMade_++);
        return raw;
    }

    // The position is set to match the offset, so the shape already stands in the right place
    // before the first join.
    BoxCollider* addBox(GameObject& owner, sf::Vector2f offset, sf::Vector2f size, bool solid) {
        auto box = std::make_unique<BoxCollider>();
        box->setSize(size);
        box->setPosition(owner.getPosition() + offset);
        return addCollider(owner, std::move(box), offset, solid);
    }

    // The offset leads to the corner of the circle's bounding square. To centre the circle on its
    // owner it has to be (-radius, -radius).
    CircleCollider* addCircle(GameObject& owner, sf::Vector2f offset, float radius, bool solid) {
        auto circle = std::make_unique<CircleCollider>();
        circle->setRadius(radius);
        circle->setPosition(owner.getPosition() + offset);
        return addCollider(owner, std::move(circle), offset, solid);
    }

    PolygonCollider* addPolygon(GameObject& owner, sf::Vector2f offset,
                                const std::vector<sf::Vector2f>& points, bool solid) {
        auto polygon = std::make_unique<PolygonCollider>();
        polygon->setPointCount(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            polygon->setPoint(i, points[i]);
        }
        polygon->setPosition(owner.getPosition() + offset);
        return addCollider(owner, std::move(polygon), offset, solid);
    }

    // Every other recorder says it keeps the colliders, as the game's quiet observers do.
    void observe(GameObject& owner) {
        // The counter runs over the whole scene, so whether a recorder says it keeps colliders
        // depends on the order of creation, which is the same in both runs.
        owner.addComponent(std::make_unique<Recorder>(journal_, recorders_++ % 2 == 0));
    }

    // Shapes that touch exactly, or sit on the edge cases of the tests, on
    // static bodies that keep them in place, each observed.
    void addTouchingShapes() {
        const auto fixed = [&](sf::Vector2f at) {
            GameObject* object = newObject(at, true, 1.f, {0.f, 0.f}, 13);
            observe(*object);
            return object;
        };
        const std::vector<sf::Vector2f> square{{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}};
        // Boxes sharing an edge, and a corner.
        addBox(*fixed({500.f, 0.f}), {0.f, 0.f}, {10.f, 10.f}, true);
        // The first box ends at x = 510, where this one begins. The next one starts at (520, 10),
        // which is this one's lower right corner.
        addBox(*fixed({510.f, 0.f}), {0.f, 0.f}, {10.f, 10.f}, true);
        addBox(*fixed({520.f, 10.f}), {0.f, 0.f}, {10.f, 10.f}, true);
        // A circle touching a box side (depth 0), one centred inside a box.
        addBox(*fixed({500.f, 40.f}), {0.f, 0.f}, {10.f, 10.f}, true);
        // The centre is (513, 45), exactly the radius of 3 away from the side at x = 510. The
        // circle on the next line has its centre at (504, 44), inside the box.
        addCircle(*fixed({510.f, 42.f}), {0.f, 0.f}, 3.f, true);
        addCircle(*fixed({502.f, 42.f}), {0.f, 0.f}, 2.f, true);
        // Circles touching on a 3-4-5 diagonal, and two with the same centre.
        addCircle(*fixed({500.f, 80.f}), {0.f, 0.f}, 2.f, true);
        addCircle(*fixed({506.f, 88.f}), {0.f, 0.f}, 3.f, true);
        addCircle(*fixed({540.f, 80.f}), {0.f, 0.f}, 4.f, true);
        // Not solid, unlike its twin, so the pair also covers a trigger meeting a solid circle at
        // distance 0.
        addCircle(*fixed({540.f, 80.f}), {0.f, 0.f}, 4.f, false);
        // A polygon sharing an edge with a box and with another polygon.
        addPolygon(*fixed({500.f, 120.f}), {0.f, 0.f}, square, true);
        // The polygon spans 500 to 510 across and 120 to 130 down. This box starts at its right
        // edge, and the next polygon at its lower edge.
        addBox(*fixed({510.f, 120.f}), {0.f, 0.f}, {10.f, 10.f}, true);
        addPolygon(*fixed({500.f, 130.f}), {0.f, 0.f}, square, true);
        // A circle centred on a polygon vertex, and one just touching a side.
        addPolygon(*fixed({500.f, 160.f}), {0.f, 0.f}, square, true);
        // The offset of minus the radius puts the centre on the owner, at the square's corner
        // (510, 170). The circle after it is centred at (495, 165) and reaches x = 500, the
        // square's left side.
        addCircle(*fixed({510.f, 170.f}), {-3.f, -3.f}, 3.f, true);
        addCircle(*fixed({495.f, 165.f}), {-5.f, -5.f}, 5.f, true);
    }

    // Six equally likely draws, two of which lead to the regular polygons. The points are relative
    // to the shape's position.
    std::vector<sf::Vector2f> randomPolygon() {
        switch (pick(0, 5)) {
            case 0: {  // a rectangle with whole-pixel corners
                const float w = static_cast<float>(pick(4, 50));
                const float h = static_cast<float>(pick(4, 50));
                return {{0.f, 0.f}, {w, 0.f}, {w, h}, {0.f, h}};
            }
            case 1:
            case 2: {  // a regular polygon on the half-pixel grid, either winding
                const int n = pick(3, 8);
                const float r = static_cast<float>(pick(5, 40));
                const float turn = chance(0.5) ? 1.f : -1.f;
                const float phase = snapped(0.f, 6.f);
                std::vector<sf::Vector2f> points;
                for (int i = 0; i < n; ++i) {
                    // A negative turn lists the points the other way round, so the tests meet
                    // edges of both windings. Rounding to half pixels makes the polygon slightly
                    // irregular.
                    const float angle = phase + turn * 6.2831853f * static_cast<float>(i) / n;
                    points.push_back({std::round(r * std::cos(angle) * 2.f) / 2.f,
                                      std::round(r * std::sin(angle) * 2.f) / 2.f});
                }
                return points;
            }
            case 3: {  // a triangle with whole-pixel corners, possibly flat
                std::vector<sf::Vector2f> points;
                for (int i = 0; i < 3; ++i) {
                    points.push_back(
                        {static_cast<float>(pick(0, 30)), static_cast<float>(pick(0, 30))});
                }
                return points;
            }
            case 4:  // not convex: an arrow head
                return {{0.f, 0.f}, {30.f, 15.f}, {0.f, 30.f}, {10.f, 15.f}};
            default:  // a repeated point
                return {{0.f, 0.f}, {20.f, 0.f}, {20.f, 0.f}, {20.f, 20.f}, {0.f, 20.f}};
        }
    }

    // Half of the draws give a free offset. Boxes and polygons pass a radius of 0, so for them the
    // second choice also means the owner's own position.
    sf::Vector2f randomOffset(float radius) {
        switch (pick(0, 3)) {
            case 0:
                return {0.f, 0.f};  // the knife's and the bird's
            case 1:
                return {-radius, -radius};  // the pentagram's: centred on the owner
            default:
                return {snapped(-20.f, 20.f), snapped(-20.f, 20.f)};
        }
    }

    void addRandomCollider(GameObject& owner, bool solid) {
        // Out of a hundred draws, 35 stand for a box, 35 for a circle, 23 for a polygon, 3 for a
        // probe and 4 for the box subclass.
        const int shape = pick(0, 99);
        if (shape < 35) {
            addBox(owner, randomOffset(0.f),
                   {static_cast<float>(pick(4, 60)), static_cast<float>(pick(4, 60))}, solid);
        } else if (shape < 70) {
            const float r = static_cast<float>(pick(3, 30));
            addCircle(owner, randomOffset(r), r, solid);
        } else if (shape < 93) {
            addPolygon(owner, randomOffset(0.f), randomPolygon(), solid);
        } else if (shape < 96) {
            addCollider(owner, std::make_unique<ProbeCollider>(static_cast<float>(pick(10, 40))),
                        {0.f, 0.f}, solid);
        } else {
            auto box = std::make_unique<MarkedBox>();
            box->setSize({static_cast<float>(pick(4, 40)), static_cast<float>(pick(4, 40))});
            box->setPosition(owner.getPosition());
            addCollider(owner, std::move(box), {0.f, 0.f}, solid);
        }
    }

    void addRandomObject() {
        const sf::Vector2f position{snapped(0.f, 400.f), snapped(0.f, 300.f)};
        // Draws 0 to 2 make the body static. Of the movable ones, 3 gives an inverse mass of 0, 4
        // a heavy body, 5 a very light one, and 6 to 9 the usual 1.
        const int mobility = pick(0, 9);
        const bool isStatic = mobility < 3;
        const float inverseMass = mobility == 3   ? 0.f
                                  : mobility == 4 ? 0.1f
                                  : mobility == 5 ? 400.f
                                                  : 1.f;
        const sf::Vector2f velocity =
            isStatic ? sf::Vector2f(0.f, 0.f)
                     : sf::Vector2f(snapped(-150.f, 150.f), snapped(-150.f, 150.f));
        GameObject* object =
            newObject(position, isStatic, inverseMass, velocity, layers[pick(0, 4)]);
        // newObject has just appended this object, so the last entry is its body.
        RigidBody* body = live_.back().body;
        if (chance(0.3)) {
            body->ignoredLayers.push_back(layers[pick(0, 4)]);
        }
        // The highest index is size - 2, which leaves out the body itself in the last place. The
        // size check keeps the range from becoming 0 to -1.
        if (chance(0.1) && live_.size() > 1) {
            body->ignoredBodies.push_back(
                live_[static_cast<std::size_t>(pick(0, static_cast<int>(live_.size()) - 2))].body);
        }
        const int count = chance(0.2) ? 2 : 1;
        for (int i = 0; i < count; ++i) {
            addRandomCollider(*object, !chance(0.25));
        }
        if (chance(0.4)) {
            observe(*object);
        }
        if (chance(0.15)) {
            const auto what = static_cast<Meddling>(pick(0, meddlingKinds - 1));
            Meddler* meddler = object->addComponent(std::make_unique<Meddler>(journal_, what));
            if (what == Meddling::Register) {
                // A circle that leaves the list when it joins and comes back
                // at the meddler's first collision.
                const float r = static_cast<float>(pick(3, 20));
                // This circle comes on top of the object's random colliders. Both the meddler and
                // the pending list keep a pointer to it: one to register it later, the other to
                // take it off at the next join.
                meddler->waiting = addCircle(*object, {-r, -r}, r, true);
                pendingUnregister_.push_back(meddler->waiting);
            }
        }
    }

    void addDegenerateShapes() {
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        // Large enough to swamp normal coordinates, yet its square, 9e36, still fits into a float.
        const float huge = 3e18f;
        GameObject* object = newObject({100.f, 100.f}, true, 1.f, {0.f, 0.f}, 13);
        observe(*object);
        addBox(*object, {0.f, 0.f}, {inf, 10.f}, true);
        object = newObject({200.f, 100.f}, true, 1.f, {0.f, 0.f}, 13);
        observe(*object);
        addCircle(*object, {0.f, 0.f}, nan, false);
        object = newObject({150.f, 150.f}, true, 1.f, {0.f, 0.f}, 13);
        addPolygon(*object, {0.f, 0.f}, {{0.f, 0.f}, {huge, 0.f}, {0.f, 20.f}}, true);
        // At this distance neighbouring floats are so far apart that adding a small movement
        // leaves the position unchanged, although the body is movable.
        object = newObject({huge, huge}, false, 1.f, {10.f, 0.f}, 13);
        observe(*object);
        addCircle(*object, {-5.f, -5.f}, 5.f, true);
        object = newObject({120.f, 120.f}, true, 1.f, {0.f, 0.f}, 13);
        // With negative sizes the box stretches up and to the left of its position, from (120,
        // 120) to (90, 100), so its position is not its smallest corner.
        addBox(*object, {0.f, 0.f}, {-30.f, -20.f}, true);
    }

    // Removes at most two objects and adds three, so the scene grows by at least one each time.
    // Removal stops once 20 or fewer are left.
    void churn() {
        for (int i = 0; i < 2 && live_.size() > 20; ++i) {
            // Objects after the touching set only.
            const auto index =
                static_cast<std::size_t>(pick(16, static_cast<int>(live_.size()) - 1));
            live_[index].object->destroy();
            // Dropped from the list at once, because the next join deletes the object and the
            // steps must not reach it through this entry.
            live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(index));
        }
        for (int i = 0; i < 3; ++i) {
            addRandomObject();
        }
    }

    // Joins new objects, deletes destroyed ones and lets shapes follow.
    void join() {
        // The update has to come before the loop: it registers the waiting circles, and taking
        // them off earlier would leave them in the list afterwards. Zero time passes, so this is
        // about joining and following alone.
        GameObjectManager::instance().update(sf::Time::Zero);
        for (Collider* collider : pendingUnregister_) {
            PhysicsManager::instance().removeCollider(collider);
        }
        pendingUnregister_.clear();
    }

    void step(int frame, int s) {
        PhysicsManager& physics = PhysicsManager::instance();
        journal_.lines.push_back("frame " + std::to_string(frame) + " step " + std::to_string(s));
        if (detector_ == Detector::Game) {
            physics.detectContacts();
        } else {
            // Fills the manager's own contact list from its own colliders, so resolving and
            // integrating run the same code for both detectors.
            reference::detectContacts(physics.colliders, physics.contacts);
        }
        // Written once the pass is finished and in stored order, so two detectors that find the
        // same contacts in another order do not match.
        for (const Contact& c : physics.contacts) {
            journal_.lines.push_back("contact " + journal_.name(c.a) + " " + journal_.name(c.b) +
                                     " n=" + bits(c.normal) + " d=" + bits(c.depth));
        }
        physics.resolveContacts();
        physics.integrate();
        // Comes after integrating, so a small difference in a contact also shows in the bodies it
        // moved.
        for (const Live& live : live_) {
            journal_.lines.push_back(live.object->name + " at " + bits(live.object->getPosition()) +
                                     " moving " + bits(live.body->velocity));
        }
    }

    // Moving bodies turn back at the edges of the play area.
    void bounce() {
        for (const Live& live : live_) {
            const sf::Vector2f p = live.object->getPosition();
            sf::Vector2f& v = live.body->velocity;
            if ((p.x < 0.f && v.x < 0.f) || (p.x > 600.f && v.x > 0.f)) {
                v.x = -v.x;
            }
            if ((p.y < 0.f && v.y < 0.f) || (p.y > 300.f && v.y > 0.f)) {
                v.y = -v.y;
            }
        }
    }

    SceneOptions options_;
    Detector detector_;
    // Seeded once in the constructor and not reset, so each draw depends on all those before it.
    std::mt19937 random_;
    Journal journal_;
    std::vector<Live> live_;
    std::vector<Collider*> pendingUnregister_;
    // Counts up and is not lowered when objects go, so a name stands for one object during the
    // whole run.
    int made_ = 0;
    int collidersMade_ = 0;
    int recorders_ = 0;
};

}  // namespace

// Works on the shared managers, so the caller has to provide an empty world first and keep it
// until this returns.
std::vector<std::string> run(const SceneOptions& options, Detector detector) {
    return Scene(options, detector).run();
}

}  // namespace differential
