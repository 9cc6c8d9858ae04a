#include "physics/CircleCollider.hpp"

#include "level/MapObject.hpp"
#include "level/WorldScale.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/NarrowPhase.hpp"
#include "physics/PolygonCollider.hpp"
#include "scene/GameObject.hpp"

CircleCollider::CircleCollider() : sf::CircleShape(0.f, 30) {}

CircleCollider::CircleCollider(const MapObject& object) : CircleCollider() {
    readMapSettings(object);
    setRadius(object.height * 0.5f * worldScale);
    setPosition(object.x * worldScale, object.y * worldScale);
    placedFromMap = true;
}

void CircleCollider::start() {
    findBody();
    setOutlineColor(sf::Color(0, 255, 0, 255));
    setOutlineThickness(2.f);
    setFillColor(sf::Color(0, 255, 0, 0));
    if (placedFromMap) {
        takeOffsetFromOwner();
    }
    drawDebug = false;
}
