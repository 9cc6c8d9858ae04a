#include "physics/PhysicsManager.hpp"

#include <algorithm>
#include <cassert>

#include "physics/Collider.hpp"
#include "physics/CollisionInfo.hpp"
#include "physics/Geometry.hpp"
#include "physics/NarrowPhase.hpp"
#include "physics/RigidBody.hpp"
#include "physics/ShapeSnapshot.hpp"
#include "scene/GameObject.hpp"

namespace {

// Share of the closing speed given back after a contact.
constexpr float restitution = 0.1f;
// Share of the penetration removed in one step, and the depth left alone.
constexpr float correctionFactor = 0.5f;
constexpr float correctionSlop = 0.f;

// A plain walk: the lists hold a few entries each, and it is asked for
// every pair in every step.
template <class T, class V>
bool contains(const std::vector<T>& list, const V& value) {
    for (const T& entry : list) {
        if (entry == value) {
            return true;
        }
    }
    return false;
}

template <class T>
void eraseFirst(std::vector<T>& list, const T& value) {
    const auto found = std::find(list.begin(), list.end(), value);
    if (found != list.end()) {
        list.erase(found);
    }
}

bool ignoresEachOther(const RigidBody& a, const RigidBody& b) {
    if (contains(a.ignoredLayers, b.layer) || contains(b.ignoredLayers, a.layer)) {
        return true;
    }
    return contains(a.ignoredBodies, &b) || contains(b.ignoredBodies, &a);
}

bool immovable(const RigidBody& body) {
    return body.effectiveInverseMass() == 0.f;
}

// True when an observer that may change the colliders was told.
bool notify(const RigidBody& body, Collider& other) {
    bool mayChange = false;
    // Index walk: an observer may change lists elsewhere, never this one.
    for (std::size_t i = 0; i < body.observers.size(); ++i) {
        IRigidBodyObserver& observer = *body.observers[i];
        mayChange = mayChange || !observer.keepsColliders();
        observer.onCollision(other);
    }
    return mayChange;
}

}  // namespace

PhysicsManager& PhysicsManager::instance() {
    static PhysicsManager manager;
    return manager;
}

void PhysicsManager::addCollider(Collider* collider) {
    colliders.push_back(collider);
}

void PhysicsManager::removeCollider(Collider* collider) {
    eraseFirst(colliders, collider);
}

void PhysicsManager::addBody(RigidBody* body) {
    bodies.push_back(body);
}

void PhysicsManager::removeBody(RigidBody* body) {
    eraseFirst(bodies, body);
}

void PhysicsManager::followOwners() {
    for (Collider* collider : colliders) {
        // A collider gets its body and offset at start: before that it stays put.
        if (collider->body != nullptr && collider->enabled && collider->gameObject->active) {
            collider->followOwner();
        }
    }
}

void PhysicsManager::detectContacts() {
    broadPhase_.build(colliders);
    std::size_t i = 0;
    std::size_t next = 0;  // position in the partners of i
    while (i < broadPhase_.size()) {
        const BroadPhase::Partners partners = broadPhase_.partners(i);
        if (next == partners.size()) {
            ++i;
            next = 0;
            continue;
        }
        const std::size_t j = partners.begin[next++];
        if (testPair(i, j) && !broadPhase_.unchangedFrom(colliders, i)) {
            // Something was registered, removed or moved: pairs before (i, j)
            // are done, the rest are found again on the scene as it is now.
            broadPhase_.build(colliders);
            if (i < broadPhase_.size()) {
                next = broadPhase_.partnersAfter(i, j);
            }
        }
    }
}

bool PhysicsManager::testPair(std::size_t i, std::size_t j) {
    Collider& a = *colliders[i];
    Collider& b = *colliders[j];
    RigidBody* bodyA = a.body;
    RigidBody* bodyB = b.body;
    // A collider without a body has not started yet: it cannot collide.
    if (bodyA == nullptr || bodyB == nullptr || bodyA == bodyB) {
        return false;
    }
    if (bodyA->quiet() && bodyB->quiet()) {
        return false;
    }
    if (ignoresEachOther(*bodyA, *bodyB)) {
        return false;
    }
    const ShapeSnapshot* shapeA = broadPhase_.shape(i);
    const ShapeSnapshot* shapeB = broadPhase_.shape(j);
    const bool plainShapes = shapeA != nullptr && shapeB != nullptr;
    const bool observed = !bodyA->observers.empty() || !bodyB->observers.empty();
    // Nobody to tell and no contact to record: the test could change nothing.
    if (plainShapes && !observed && !(a.hasPhysics && b.hasPhysics)) {
        return false;
    }
    CollisionInfo info;
    const bool overlap =
        plainShapes ? narrowphase::testShapes(*shapeA, *shapeB, info) : a.testCollision(b, info);
    if (!overlap) {
        return !plainShapes;
    }
    const bool changedByA = notify(*bodyA, b);
    const bool changedByB = notify(*bodyB, a);
    if (a.hasPhysics && b.hasPhysics) {
        contacts.push_back(Contact{bodyA, bodyB, info.normal, info.depth});
    }
    const bool mayHaveChanged = changedByA || changedByB || !plainShapes;
    assert(mayHaveChanged || broadPhase_.unchangedFrom(colliders, i) ||
           !"an observer that keeps the colliders changed one");
    return mayHaveChanged;
}

void PhysicsManager::resolveContacts() {
    for (const Contact& contact : contacts) {
        resolve(contact);
    }
    contacts.clear();
}

void PhysicsManager::resolve(const Contact& contact) {
    RigidBody& a = *contact.a;
    RigidBody& b = *contact.b;
    if (immovable(a) && immovable(b)) {
        return;
    }
    const float ia = a.effectiveInverseMass();
    const float ib = b.effectiveInverseMass();
    const sf::Vector2f n = contact.normal;
    // Closing speed along the normal; positive means already moving apart.
    const float rel = geometry::dot(b.velocity - a.velocity, n);
    if (rel > 0.f) {
        return;
    }
    // j <= 0: a is pushed back along -n, b along +n.
    const float j = rel * (1.f + restitution) / (ia + ib);
    a.velocity += n * j * ia;
    b.velocity -= n * j * ib;
    const float k = std::max(contact.depth - correctionSlop, 0.f) / (ia + ib) * correctionFactor;
    a.positionCorrection -= n * k * ia;
    b.positionCorrection += n * k * ib;
}

void PhysicsManager::integrate() {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        integrate(*bodies[i]);
    }
}

void PhysicsManager::integrate(RigidBody& body) const {
    sf::Vector2f force;
    for (const sf::Vector2f& f : body.constantForces) {
        force += f;
    }
    for (const sf::Vector2f& f : body.stepForces) {
        force += f;
    }
    body.stepForces.clear();
    const float s = step.asSeconds();
    // Semi-implicit Euler: the new velocity moves the body in this same step.
    body.acceleration = force * body.effectiveInverseMass();
    body.velocity += body.acceleration * s;
    body.gameObject->move(body.velocity * s + body.positionCorrection);
    body.positionCorrection = sf::Vector2f(0.f, 0.f);
}

void PhysicsManager::reset() {
    broadPhase_.clear();
    colliders.clear();
    bodies.clear();
    contacts.clear();
}
