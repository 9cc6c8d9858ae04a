#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include "physics/CollisionInfo.hpp"
#include "physics/Geometry.hpp"

// One shape's geometry as the shape tests read it, with what they derive
// from it (corners, edge normals, centroid): a wall of the level, or a body
// of a match's plain state. The buffers keep their capacity from pass to pass.
struct ShapeSnapshot {
    enum class Kind { Box, Circle, Polygon };

    // The rectangle from its corner to corner + size.
    static ShapeSnapshot box(const sf::FloatRect& rectangle);
    // A circle whose bounding square starts at position, centred on
    // ownerPosition against polygons.
    static ShapeSnapshot circle(sf::Vector2f position, float radius, sf::Vector2f ownerPosition);
    // A convex polygon of the vertices, in order.
    static ShapeSnapshot polygon(geometry::Vertices vertices);

    // A box's corners or a polygon's world vertices, and their axes.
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
    sf::Vector2f ownerPosition;
    // Polygon: the shape's points plus its position, and the edge normals.
    geometry::Vertices vertices;
    geometry::Vertices axes;
    // Box and polygon: the mean of the outline's vertices.
    sf::Vector2f centroid;
};

namespace narrowphase {

// The test of self against other, picked by their kinds, with the normal
// turned to point from self toward the other: the whole of a collider's
// testCollision once both shapes are read.
bool testShapes(const ShapeSnapshot& self, const ShapeSnapshot& other, CollisionInfo& info);

}  // namespace narrowphase
