/*
 * Copies a collider's geometry into a snapshot that the shape tests can read without the collider,
 * and tells later whether that copy is still current. Taking fills the kind, the source values and
 * what is derived from them; matching compares source values only, so an unchanged collider costs
 * no new normals or centroid.
 */
#include "physics/ColliderShape.hpp"

#include <cstdint>
#include <cstring>

#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/PolygonCollider.hpp"
#include "scene/GameObject.hpp"

namespace {

// Compares the bits, so that -0 differs from 0 and a NaN equals itself.
bool sameBits(float a, float b) {
    // Copying the bytes is the defined way to read a float's bits; a pointer cast would break the
    // aliasing rules.
    std::uint32_t x;
    std::uint32_t y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

bool sameBits(sf::Vector2f a, sf::Vector2f b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y);
}

}  // namespace

namespace colliderShape {

// The casts also accept classes derived from the three, which are then taken as their base shape.
// On false the snapshot is left untouched.
bool takeAny(ShapeSnapshot& shape, const Collider& collider) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        take(shape, *box);
    } else if (const auto* circle = dynamic_cast<const CircleCollider*>(&collider)) {
        take(shape, *circle);
    } else if (const auto* polygon = dynamic_cast<const PolygonCollider*>(&collider)) {
        take(shape, *polygon);
    } else {
        return false;
    }
    return true;
}

// The order matters: the corners come from the rectangle and the centroid from the corners.
void take(ShapeSnapshot& shape, const BoxCollider& box) {
    shape.kind = ShapeSnapshot::Kind::Box;
    shape.rectangle = box.rectangle();
    shape.corners = geometry::boxCorners(shape.rectangle);
    shape.centroid = geometry::centroid(shape.corners);
}

// Fields of the other kinds keep their old contents, so readers must go by the kind.
void take(ShapeSnapshot& shape, const CircleCollider& circle) {
    shape.kind = ShapeSnapshot::Kind::Circle;
    shape.circlePosition = circle.getPosition();
    shape.radius = circle.getRadius();
    shape.owner = circle.gameObject;
    // Only the polygon test and the orientation against a box read it.
    shape.ownerPosition =
        shape.owner != nullptr ? shape.owner->getPosition() : sf::Vector2f(0.f, 0.f);
}

void take(ShapeSnapshot& shape, const PolygonCollider& polygon) {
    shape.kind = ShapeSnapshot::Kind::Polygon;
    polygon.worldVertices(shape.vertices);
    geometry::edgeNormals(shape.vertices, shape.axes);
    shape.centroid = geometry::centroid(shape.vertices);
}

// The kind is not checked: the snapshot must have been taken from a box. Corners and centroid
// follow from these four floats and need no comparison.
bool matches(const ShapeSnapshot& shape, const BoxCollider& box) {
    const sf::Vector2f position = box.getPosition();
    const sf::Vector2f size = box.getSize();
    const sf::FloatRect& r = shape.rectangle;
    return sameBits(position.x, r.left) && sameBits(position.y, r.top) &&
           sameBits(size.x, r.width) && sameBits(size.y, r.height);
}

bool matches(const ShapeSnapshot& shape, const CircleCollider& circle) {
    // The owner pointers are compared before the position is read, so a stored owner that the
    // circle no longer has is not dereferenced.
    return sameBits(circle.getPosition(), shape.circlePosition) &&
           sameBits(circle.getRadius(), shape.radius) && circle.gameObject == shape.owner &&
           (shape.owner == nullptr || sameBits(shape.owner->getPosition(), shape.ownerPosition));
}

bool matches(const ShapeSnapshot& shape, const PolygonCollider& polygon) {
    const std::size_t count = polygon.getPointCount();
    // Equal counts keep the index below within the stored vertices.
    if (count != shape.vertices.size()) {
        return false;
    }
    const sf::Vector2f position = polygon.getPosition();
    for (std::size_t i = 0; i < count; ++i) {
        // World positions are compared, so a move too small to change any rounded sum still
        // matches.
        if (!sameBits(polygon.getPoint(i) + position, shape.vertices[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace colliderShape
