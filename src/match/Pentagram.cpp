/*
 * Moves its owner along a chain of level points by setting the body's velocity once per leg and
 * testing for arrival in fixedUpdate. followRoute only places the owner on the first point; the
 * next fixedUpdate finds it there, so the code that handles later arrivals also launches the first
 * leg. route, routeIndex and target change together, with target equal to route[routeIndex].
 */
#include "match/Pentagram.hpp"

#include <cmath>
#include <iostream>
#include <memory>

#include "physics/CircleCollider.hpp"
#include "physics/Collider.hpp"
#include "physics/Geometry.hpp"
#include "physics/RigidBody.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/StateDigest.hpp"

namespace {

float length(sf::Vector2f v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

void Pentagram::attach(GameObject& owner) {
    Component::attach(owner);

    auto sprite =
        std::make_unique<AnimationComponent>("Textures/pentagram-small.png", frameSize, frameSize);
    sprite->addAnimation("blink", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, framesPerSecond, true);
    sprite->play("blink");
    sprite->setScale(spriteScale, spriteScale);
    sprite->layer = spriteLayer;
    owner.addComponent(std::move(sprite));

    auto circle = std::make_unique<CircleCollider>();
    circle->setRadius(radius);
    circle->layer = Collider::debugLayer;
    // The offset places the circle's top-left corner, so minus one radius on both axes (-76.3125)
    // puts its centre on the owner.
    const float r = circle->getRadius();
    circle->offset = sf::Vector2f(-r, -r);
    CircleCollider* trigger = owner.addComponent(std::move(circle));
    trigger->hasPhysics = false;
}

void Pentagram::start() {
    rigidBody = gameObject->getComponent<RigidBody>();
    // Routes name points by their place in this list, so the order findAll returns decides what an
    // index means. Until this has run the list is empty and refuses turns down any route.
    for (GameObject* point : GameObjectManager::instance().findAll("Pentagram Point")) {
        routePoints.push_back(point->getPosition());
    }
    gameObject->setActive(false);
}

void Pentagram::followRoute(float routeSpeed, const std::vector<int>& newRoute) {
    if (refuses(newRoute)) {
        return;
    }
    // A routeSpeed of 100 at a levelSpeed of 75 gives 100 * 75 / 50 = 150 pixels per second. The
    // body gets it in headForNextPoint, not here.
    speed = routeSpeed * levelSpeed / standardSpeed;
    if (!gameObject->active) {
        gameObject->setActive(true);
    }
    route = newRoute;
    routeIndex = 0;
    target = route[0];
    gameObject->setPosition(routePoints[static_cast<std::size_t>(target)]);
}

bool Pentagram::refuses(const std::vector<int>& newRoute) const {
    if (newRoute.empty()) {
        std::cerr << "Pentagram route refused: it has no points" << std::endl;
        return true;
    }
    for (int index : newRoute) {
        if (index < 0 || index >= static_cast<int>(routePoints.size())) {
            std::cerr << "Pentagram route refused: point " << index
                      << " does not exist; the level has " << routePoints.size()
                      << " \"Pentagram Point\" objects" << std::endl;
            return true;
        }
    }
    return false;
}

void Pentagram::fixedUpdate(sf::Time step) {
    // Only a route started by followRoute gives the pentagram somewhere to go;
    // hidden, it waits for the next one.
    if (route.empty() || !gameObject->active || !enabled) {
        return;
    }
    const sf::Vector2f goal = routePoints[static_cast<std::size_t>(target)];
    if (!arrivesAt(goal, step)) {
        return;
    }
    // Arrival can be declared before or past the point, so the owner is put exactly on it and the
    // error does not add up over the legs.
    gameObject->setPosition(goal);
    // A route of a single point ends here on its first step.
    if (routeIndex == static_cast<int>(route.size()) - 1) {
        gameObject->setActive(false);
        return;
    }
    headForNextPoint();
}

bool Pentagram::arrivesAt(sf::Vector2f point, sf::Time step) const {
    const sf::Vector2f ahead = point - gameObject->getPosition();
    const float distance = length(ahead);
    if (distance - arrivalDistance <= 0.f) {
        return true;
    }
    if (rigidBody == nullptr) {
        return false;
    }
    // This step's move would reach the point or carry it past; a pentagram
    // moving away from the point is already past it.
    const sf::Vector2f velocity = rigidBody->velocity;
    // At 600 pixels per second and a step of 0.02 s the move is 12 pixels, so a point 10 pixels
    // ahead counts as reached.
    return distance <= length(velocity) * step.asSeconds() || geometry::dot(ahead, velocity) < 0.f;
}

void Pentagram::headForNextPoint() {
    ++routeIndex;
    target = route[static_cast<std::size_t>(routeIndex)];
    // Needs a further entry in route, which fixedUpdate has checked, and the owner already placed
    // on the point it reached.
    const sf::Vector2f run =
        routePoints[static_cast<std::size_t>(target)] - gameObject->getPosition();
    const float distance = length(run);
    if (rigidBody == nullptr) {
        return;
    }
    // A point repeated in the route is a run of length zero: the pentagram waits
    // there one step instead of dividing by zero.
    rigidBody->velocity = distance > 0.f ? run / distance * speed : sf::Vector2f(0.f, 0.f);
}

bool Pentagram::isShown(const GameObject& object) {
    return object.active && object.getComponent<Pentagram>() != nullptr;
}

void Pentagram::addState(StateDigest& digest) const {
    digest.add(static_cast<std::uint64_t>(route.size()));
    for (int point : route) {
        digest.add(point);
    }
    digest.add(target);
    digest.add(routeIndex);
    digest.add(speed);
}
