#pragma once

#include <SFML/System/Vector2.hpp>

class RigidBody;

// One overlap of two solid colliders found in this step; lives until resolution.
struct Contact {
    RigidBody* a = nullptr;  // body of the collider whose test ran
    RigidBody* b = nullptr;  // body of the other collider
    sf::Vector2f normal;     // unit direction from a toward b
    float depth = 0.f;       // penetration in pixels along the normal
};
