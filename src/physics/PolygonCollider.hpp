#pragma once

#include <SFML/Graphics/ConvexShape.hpp>
#include <vector>

#include "physics/Collider.hpp"
#include "physics/Geometry.hpp"

class CircleCollider;

// A convex polygon: the shape's points, in order, plus the shape's position.
class PolygonCollider : public Collider, public sf::ConvexShape {
public:
    PolygonCollider() = default;
    // Placed in the world: the outline's points are relative to the position,
    // all in window pixels; the owner offset comes from it at start.
    PolygonCollider(sf::Vector2f position, const std::vector<sf::Vector2f>& points);

    void start() override;

    // Self against another convex shape given by its world vertices and axes.
    // The normal is the axis of least overlap, not yet oriented.
    bool testSat(const geometry::Vertices& otherVertices, const geometry::Vertices& otherAxes,
                 CollisionInfo& info) const;
    // Self against a circle centred on its owner's position; not yet oriented.
    bool testCircle(const CircleCollider& circle, CollisionInfo& info) const;

    geometry::Vertices worldVertices() const;
    // The same vertices written into `vertices`, whose capacity is kept.
    void worldVertices(geometry::Vertices& vertices) const;
    geometry::Vertices edgeNormals() const;
    sf::Vector2f centroid() const;

    // Set when placed in the world: the offset then comes from that position.
    bool placedFromMap = false;

protected:
    sf::Shape& shape() override { return *this; }
};
