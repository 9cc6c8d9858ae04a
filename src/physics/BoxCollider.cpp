/*
 * Keeps a box collider's geometry in its SFML rectangle shape and hands it to the narrow phase.
 * The tests, vertices and centroid all go through rectangle(), so they follow the shape's current
 * position and size.
 */
#include "physics/BoxCollider.hpp"

#include "physics/CircleCollider.hpp"
#include "physics/NarrowPhase.hpp"
#include "physics/PolygonCollider.hpp"
#include "scene/GameObject.hpp"

BoxCollider::BoxCollider(const sf::FloatRect& rectangle) {
    setPosition(rectangle.left, rectangle.top);
    setSize({rectangle.width, rectangle.height});
}

void BoxCollider::start() {
    findBody();
    setOutlineColor(sf::Color(255, 0, 0, 255));
    setOutlineThickness(2.f);
    setFillColor(sf::Color(0, 0, 0, 0));
    // The box must already be in place here: at (110, 70) with the owner at (100, 50) the offset
    // becomes (10, 20), which followOwner later adds back.
    takeOffsetFromOwner();
    drawDebug = false;
}

bool BoxCollider::testBox(const sf::FloatRect& other, CollisionInfo& info) const {
    return narrowphase::boxBox(rectangle(), other, info);
}

bool BoxCollider::testCircle(const sf::CircleShape& circle, CollisionInfo& info) const {
    return narrowphase::boxCircle(rectangle(), circle.getPosition(), circle.getRadius(), info);
}

sf::FloatRect BoxCollider::rectangle() const {
    return sf::FloatRect(getPosition(), getSize());
}

geometry::Vertices BoxCollider::worldVertices() const {
    return geometry::boxVertices(rectangle());
}

sf::Vector2f BoxCollider::centroid() const {
    return geometry::centroid(geometry::boxCorners(rectangle()));
}
