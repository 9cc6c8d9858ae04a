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

bool CircleCollider::testCollision(Collider& other, CollisionInfo& info) {
    if (auto* box = dynamic_cast<BoxCollider*>(&other)) {
        if (!box->testCircle(*this, info)) {
            return false;
        }
        narrowphase::orient(gameObject->getPosition(), box->centroid(), info);
        return true;
    }
    if (auto* circle = dynamic_cast<CircleCollider*>(&other)) {
        return narrowphase::circleCircle(getPosition(), getRadius(), circle->getPosition(),
                                         circle->getRadius(), info);
    }
    if (auto* polygon = dynamic_cast<PolygonCollider*>(&other)) {
        if (!polygon->testCircle(*this, info)) {
            return false;
        }
        narrowphase::orient(gameObject->getPosition(), polygon->centroid(), info);
        return true;
    }
    return false;
}
