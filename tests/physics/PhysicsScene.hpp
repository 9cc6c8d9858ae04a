#pragma once

#include <SFML/System/Vector2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/Collider.hpp"
#include "physics/IRigidBodyObserver.hpp"
#include "physics/PolygonCollider.hpp"
#include "physics/RigidBody.hpp"
#include "scene/Component.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"

// Small builders for physics scenes: objects go to the GameObjectManager and
// join with joinScene(), as they would in the first frame of a match.
namespace physicsscene {

// Records every collision its body reports, in order, into a shared log.
class RecordingObserver : public Component, public IRigidBodyObserver {
public:
    RecordingObserver(std::string name, std::vector<std::string>* log)
        : name(std::move(name)), log(log) {}

    void onCollision(Collider& other) override {
        hits.push_back(&other);
        if (log != nullptr) {
            log->push_back(name + " hit " + other.gameObject->name);
        }
    }

    std::string name;
    std::vector<std::string>* log;
    std::vector<Collider*> hits;
};

inline GameObject* addObject(const std::string& name, sf::Vector2f position) {
    auto object = std::make_unique<GameObject>(name);
    object->setPosition(position);
    return GameObjectManager::instance().add(std::move(object));
}

// A box whose shape starts at its owner's position.
inline BoxCollider* addBox(GameObject& owner, sf::Vector2f size) {
    auto box = std::make_unique<BoxCollider>();
    box->setSize(size);
    box->setPosition(owner.getPosition());
    box->layer = Collider::debugLayer;
    return owner.addComponent(std::move(box));
}

// A circle made the way actors make them: its shape sits at owner + offset.
inline CircleCollider* addCircle(GameObject& owner, float radius,
                                 sf::Vector2f offset = sf::Vector2f(0.f, 0.f)) {
    auto circle = std::make_unique<CircleCollider>();
    circle->setRadius(radius);
    circle->offset = offset;
    circle->setPosition(owner.getPosition() + offset);
    circle->layer = Collider::debugLayer;
    return owner.addComponent(std::move(circle));
}

// A polygon whose points are relative to its owner's position.
inline PolygonCollider* addPolygon(GameObject& owner, const std::vector<sf::Vector2f>& points) {
    auto polygon = std::make_unique<PolygonCollider>();
    polygon->setPointCount(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        polygon->setPoint(i, points[i]);
    }
    polygon->setPosition(owner.getPosition());
    polygon->layer = Collider::debugLayer;
    return owner.addComponent(std::move(polygon));
}

inline RecordingObserver* addObserver(GameObject& owner, std::vector<std::string>* log = nullptr) {
    return owner.addComponent(std::make_unique<RecordingObserver>(owner.name, log));
}

inline RigidBody* bodyOf(GameObject& object) {
    return object.getComponent<RigidBody>();
}

// New objects join: bodies register, colliders register and start, shapes follow.
inline void joinScene() {
    GameObjectManager::instance().update(sf::Time::Zero);
}

inline std::vector<sf::Vector2f> square(float side) {
    return {{0.f, 0.f}, {side, 0.f}, {side, side}, {0.f, side}};
}

}  // namespace physicsscene
