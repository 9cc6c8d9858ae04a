/*
 * Collects the owner's observers at start and keeps the body in the PhysicsManager's list between
 * enabling and disabling.
 */
#include "physics/RigidBody.hpp"

#include "physics/PhysicsManager.hpp"
#include "scene/GameObject.hpp"

void RigidBody::start() {
    // Without this, a second start would list each observer twice and notify it twice per overlap.
    observers.clear();
    for (const auto& component : gameObject->components) {
        if (auto* observer = dynamic_cast<IRigidBodyObserver*>(component.get())) {
            observers.push_back(observer);
        }
    }
}

void RigidBody::onEnable() {
    if (registered_) {
        return;
    }
    PhysicsManager::instance().addBody(this);
    registered_ = true;
}

void RigidBody::onDisable() {
    if (!registered_) {
        return;
    }
    PhysicsManager::instance().removeBody(this);
    registered_ = false;
}

void RigidBody::addForce(sf::Vector2f force) {
    stepForces.push_back(force);
}
