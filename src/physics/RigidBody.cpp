#include "physics/RigidBody.hpp"

#include <iostream>

#include "level/MapObject.hpp"
#include "level/NumberParsing.hpp"
#include "physics/PhysicsManager.hpp"
#include "scene/GameObject.hpp"

RigidBody::RigidBody(const MapObject& object) {
    const auto mass = object.properties.find("c_rigidbody_mass");
    if (mass == object.properties.end()) {
        std::cerr << "No mass found for rigidbody" << std::endl;
        return;
    }
    const int value = parseInt(mass->second);
    if (value <= 0) {
        // An infinite or negative inverse mass would wreck every contact.
        std::cerr << "Rigidbody mass must be above 0, using 1 instead of " << value << std::endl;
        return;
    }
    inverseMass = 1.0f / static_cast<float>(value);
}

void RigidBody::start() {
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
