#include "physics/CircleCollider.hpp"

#include "level/MapObject.hpp"
#include "level/WorldScale.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/NarrowPhase.hpp"
#include "physics/PolygonCollider.hpp"
#include "physics/ShapeSnapshot.hpp"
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

bool CircleCollider::testCollision(Collider& other, CollisionInfo& info) {
    ShapeSnapshot otherShape;
    if (auto* box = dynamic_cast<BoxCollider*>(&other)) {
        otherShape.take(*box);
    } else if (auto* circle = dynamic_cast<CircleCollider*>(&other)) {
        otherShape.take(*circle);
    } else if (auto* polygon = dynamic_cast<PolygonCollider*>(&other)) {
        otherShape.take(*polygon);
    } else {
        return false;
    }
    ShapeSnapshot self;
    self.take(*this);
    return narrowphase::testShapes(self, otherShape, info);
}
