#pragma once

#include <SFML/System/Time.hpp>
#include <vector>

#include "physics/Contact.hpp"

class Collider;
class RigidBody;

// Keeps the registered colliders and the enabled bodies and advances them in
// fixed steps: detectContacts, resolveContacts, (the components' fixed
// updates), integrate. No broad phase: every pair is tested every step.
class PhysicsManager {
public:
    static PhysicsManager& instance();

    void addCollider(Collider* collider);
    // Erases the first entry, keeping the order; an unknown collider is left alone.
    void removeCollider(Collider* collider);
    void addBody(RigidBody* body);
    // Erases the first entry, keeping the order; an unknown body is left alone.
    void removeBody(RigidBody* body);

    // Tests every pair, notifies the observers and records the solid overlaps.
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

    void testPair(Collider& a, Collider& b);
    static void resolve(const Contact& contact);
    void integrate(RigidBody& body) const;
};
