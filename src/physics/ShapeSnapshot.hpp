#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include "physics/Geometry.hpp"

class BoxCollider;
class CircleCollider;
class Collider;
class GameObject;
class PolygonCollider;

// One collider's geometry as the shape tests read it, with what they derive
// from it (corners, edge normals, centroid). Detection takes it once per pass
// for every collider instead of rebuilding it for every pair; the buffers keep
// their capacity from pass to pass.
struct ShapeSnapshot {
    enum class Kind { Box, Circle, Polygon };

    void take(const BoxCollider& box);
    void take(const CircleCollider& circle);
    void take(const PolygonCollider& polygon);
    // Takes a box, circle or polygon collider; false for any other kind.
    bool takeAny(const Collider& collider);

    // True when the collider's geometry still reads the same, bit for bit.
    bool matches(const BoxCollider& box) const;
    bool matches(const CircleCollider& circle) const;
    bool matches(const PolygonCollider& polygon) const;

    // A box's corners or a polygon's world vertices, and their axes. Here
    // rather than beside take(), so that the shape tests link without the
    // colliders.
    geometry::VertexSpan outline() const {
        return kind == Kind::Box ? geometry::VertexSpan(corners) : geometry::VertexSpan(vertices);
    }
    geometry::VertexSpan outlineAxes() const {
        return kind == Kind::Box ? geometry::VertexSpan(geometry::boxAxes())
                                 : geometry::VertexSpan(axes);
    }

    Kind kind = Kind::Box;
    // Box: the rectangle from the shape's position to position + size.
    sf::FloatRect rectangle;
    geometry::BoxCorners corners{};
    // Circle: the shape's position (the corner of its bounding square), the
    // radius, and the owner's position, which is the centre against polygons.
    sf::Vector2f circlePosition;
    float radius = 0.f;
    const GameObject* owner = nullptr;
    sf::Vector2f ownerPosition;
    // Polygon: the shape's points plus its position, and the edge normals.
    geometry::Vertices vertices;
    geometry::Vertices axes;
    // Box and polygon: the mean of the outline's vertices.
    sf::Vector2f centroid;
};
