#pragma once

#include <SFML/Graphics/CircleShape.hpp>

#include "physics/Collider.hpp"

// A circle of the shape's radius. Its centre is the shape's position plus
// (r, r) against boxes and circles, and the owner's position against polygons.
class CircleCollider : public Collider, public sf::CircleShape {
public:
    // Radius 0 with 30 points; the creator sets the radius.
    CircleCollider();
    // Placed in the world: topLeft is the top left of the circle's bounding
    // square, in window pixels; the owner offset comes from it at start.
    CircleCollider(sf::Vector2f topLeft, float radius);

    void start() override;

    // Set when placed in the world: the offset then comes from that position.
    bool placedFromMap = false;

protected:
    sf::Shape& shape() override { return *this; }
};
