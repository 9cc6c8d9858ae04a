#pragma once

#include <SFML/System/Vector2.hpp>

// What one pairwise shape test reports about an overlap.
struct CollisionInfo {
    // Unit normal pointing from the tested collider toward the other one.
    sf::Vector2f normal{0.f, 0.f};
    // Penetration depth in pixels along the normal.
    float depth = 0.f;
};
