#include "physics/ShapeSnapshot.hpp"

#include <cstdint>
#include <cstring>

#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/PolygonCollider.hpp"
#include "scene/GameObject.hpp"

namespace {

// Compares the bits, so that -0 differs from 0 and a NaN equals itself.
bool sameBits(float a, float b) {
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

bool ShapeSnapshot::takeAny(const Collider& collider) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        take(*box);
    } else if (const auto* circle = dynamic_cast<const CircleCollider*>(&collider)) {
        take(*circle);
    } else if (const auto* polygon = dynamic_cast<const PolygonCollider*>(&collider)) {
        take(*polygon);
    } else {
        return false;
    }
    return true;
}

void ShapeSnapshot::take(const BoxCollider& box) {
    kind = Kind::Box;
    rectangle = box.rectangle();
    corners = geometry::boxCorners(rectangle);
    centroid = geometry::centroid(corners);
}

void ShapeSnapshot::take(const CircleCollider& circle) {
    kind = Kind::Circle;
    circlePosition = circle.getPosition();
    radius = circle.getRadius();
    owner = circle.gameObject;
    // Only the polygon test and the orientation against a box read it.
    ownerPosition = owner != nullptr ? owner->getPosition() : sf::Vector2f(0.f, 0.f);
}

void ShapeSnapshot::take(const PolygonCollider& polygon) {
    kind = Kind::Polygon;
    polygon.worldVertices(vertices);
    geometry::edgeNormals(vertices, axes);
    centroid = geometry::centroid(vertices);
}

bool ShapeSnapshot::matches(const BoxCollider& box) const {
    const sf::Vector2f position = box.getPosition();
    const sf::Vector2f size = box.getSize();
    return sameBits(position.x, rectangle.left) && sameBits(position.y, rectangle.top) &&
           sameBits(size.x, rectangle.width) && sameBits(size.y, rectangle.height);
}

bool ShapeSnapshot::matches(const CircleCollider& circle) const {
    return sameBits(circle.getPosition(), circlePosition) && sameBits(circle.getRadius(), radius) &&
           circle.gameObject == owner &&
           (owner == nullptr || sameBits(owner->getPosition(), ownerPosition));
}

bool ShapeSnapshot::matches(const PolygonCollider& polygon) const {
    const std::size_t count = polygon.getPointCount();
    if (count != vertices.size()) {
        return false;
    }
    const sf::Vector2f position = polygon.getPosition();
    for (std::size_t i = 0; i < count; ++i) {
        if (!sameBits(polygon.getPoint(i) + position, vertices[i])) {
            return false;
        }
    }
    return true;
}
