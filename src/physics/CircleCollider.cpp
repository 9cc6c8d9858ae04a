/*
 * Sets up a circle collider whose offset from its owner comes either from a world position or from
 * its creator.
 */
#include "physics/CircleCollider.hpp"

#include "physics/BoxCollider.hpp"
#include "physics/NarrowPhase.hpp"
#include "physics/PolygonCollider.hpp"
#include "scene/GameObject.hpp"

CircleCollider::CircleCollider() : sf::CircleShape(0.f, 30) {}

CircleCollider::CircleCollider(sf::Vector2f topLeft, float radius) : CircleCollider() {
    setRadius(radius);
    setPosition(topLeft);
    placedFromMap = true;
}

void CircleCollider::start() {
    findBody();
    setOutlineColor(sf::Color(0, 255, 0, 255));
    setOutlineThickness(2.f);
    setFillColor(sf::Color(0, 255, 0, 0));
    // Otherwise the offset already held stays; deriving it from a shape never positioned would
    // overwrite it.
    if (placedFromMap) {
        takeOffsetFromOwner();
    }
    drawDebug = false;
}
