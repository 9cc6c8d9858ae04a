#pragma once

#include <SFML/Graphics/CircleShape.hpp>

#include "physics/Collider.hpp"

// A circle of the shape's radius. Its centre is the shape's position plus
// (r, r) against boxes and circles, and the owner's position against polygons.
class CircleCollider : public Collider, public sf::CircleShape {
public:
    // Radius 0 with 30 points; the creator sets the radius.
    CircleCollider();
    // Radius from the object's height alone; the position is the top left of the circle's
    // bounding square, scaled to window pixels.
    explicit CircleCollider(const MapObject& object);

    void start() override;

    // Set by the map loader: the offset then comes from the map position.
    bool placedFromMap = false;

protected:
    sf::Shape& shape() override { return *this; }
};
