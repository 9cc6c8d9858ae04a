#pragma once

#include <SFML/System/Vector2.hpp>
#include <vector>

#include "physics/IRigidBodyObserver.hpp"
#include "scene/Component.hpp"

// Velocity, mass and collision layer of a GameObject. Its colliders give it a
// shape; the PhysicsManager moves the owner while the body is enabled.
class RigidBody : public Component {
public:
    static constexpr int defaultLayer = 13;

    RigidBody() = default;

    void start() override;
    void onEnable() override;
    void onDisable() override;

    // Acts in the next integration only.
    void addForce(sf::Vector2f force);
    // The inverse mass that contacts and integration use: 0 while static.
    float effectiveInverseMass() const { return isStatic ? 0.f : inverseMass; }
    // Static and observed by nobody: two quiet bodies are never tested
    // against each other, since that would tell nobody anything and their
    // contact would get no response.
    bool quiet() const { return isStatic && observers.empty(); }

    // Displacement collected by contact resolution, added to the next movement.
    sf::Vector2f positionCorrection{0.f, 0.f};
    float inverseMass = 1.f;
    // Pixels per second squared, from the last integration.
    sf::Vector2f acceleration{0.f, 0.f};
    // Pixels per second.
    sf::Vector2f velocity{0.f, 0.f};
    std::vector<sf::Vector2f> constantForces;
    std::vector<sf::Vector2f> stepForces;
    // The owner's components that want collision news; fixed at start.
    std::vector<IRigidBodyObserver*> observers;
    // Immovable: counts with inverse mass 0 in contacts and integration.
    bool isStatic = false;
    int layer = defaultLayer;
    std::vector<int> ignoredLayers;
    // Compared only, never followed: the other body may already be gone.
    std::vector<RigidBody*> ignoredBodies;

private:
    // Guards against entering the body list twice when enabled before joining.
    bool registered_ = false;
};
