#pragma once

#include <SFML/System/Time.hpp>
#include <vector>

#include "physics/BroadPhase.hpp"
#include "physics/Contact.hpp"

class Collider;
class RigidBody;

// Keeps the registered colliders and the enabled bodies and advances them in
// fixed steps: followOwners, detectContacts, resolveContacts, (the
// components' fixed updates), integrate. Detection gives the same results, in
// the same order, as testing every pair i < j of the collider list but the
// pairs of two quiet bodies (RigidBody::quiet); a broad phase leaves out the
// pairs that cannot overlap.
class PhysicsManager {
public:
    static PhysicsManager& instance();

    void addCollider(Collider* collider);
    // Erases the first entry, keeping the order; an unknown collider is left alone.
    void removeCollider(Collider* collider);
    void addBody(RigidBody* body);
    // Erases the first entry, keeping the order; an unknown body is left alone.
    void removeBody(RigidBody* body);

    // Every started collider that its frame update would move (enabled, on an
    // active object) follows its owner, so that detection tests the shapes
    // where the bodies are now, not where the frame's update left them.
    void followOwners();
    // Tests the pairs in list order, notifies the observers and records the
    // solid overlaps. A collider registered or reshaped by an observer takes
    // part in the rest of the same pass.
    void detectContacts();
    // Applies an impulse and a position correction per contact, then forgets them.
    void resolveContacts();
    // Forces to velocity, velocity and correction to movement of the owners.
    void integrate();

    // Empties the lists (tests); the objects themselves belong to their owners.
    void reset();

    std::vector<Collider*> colliders;
    std::vector<RigidBody*> bodies;
    // Emptied by every resolution; its capacity is kept from step to step.
    std::vector<Contact> contacts;
    // 1/120 s, held by sf::Time as 8333 microseconds.
    const sf::Time step = sf::seconds(0.008333334f);

private:
    PhysicsManager() = default;

    // Tests the pair of colliders i < j; true when code outside the physics
    // ran (an observer that may change colliders, or the test of a collider
    // class of its own), which may have changed the colliders.
    bool testPair(std::size_t i, std::size_t j);
    static void resolve(const Contact& contact);

    BroadPhase broadPhase_;
    void integrate(RigidBody& body) const;
};
