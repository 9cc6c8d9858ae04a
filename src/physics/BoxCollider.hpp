#pragma once

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RectangleShape.hpp>

#include "physics/Collider.hpp"
#include "physics/Geometry.hpp"

// An axis-aligned rectangle from the shape's position to position + size;
// the shape's origin, rotation and scale never enter the tests.
class BoxCollider : public Collider, public sf::RectangleShape {
public:
    BoxCollider() = default;
    // The rectangle in window pixels.
    explicit BoxCollider(const sf::FloatRect& rectangle);

    void start() override;

    // Self against another box's rectangle; the normal comes out oriented.
    bool testBox(const sf::FloatRect& other, CollisionInfo& info) const;
    // Self against a circle shape; the normal points toward the circle's centre.
    bool testCircle(const sf::CircleShape& circle, CollisionInfo& info) const;

    sf::FloatRect rectangle() const;
    geometry::Vertices worldVertices() const;
    sf::Vector2f centroid() const;

protected:
    sf::Shape& shape() override { return *this; }
};
