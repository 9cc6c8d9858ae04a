/*
 * Ties a game object's shape to its body and to the physics. Attaching makes sure the owner has a
 * flagged body, init registers the collider once, and destruction takes it out again. In between,
 * each update puts the shape at the owner's position plus the offset, which takeOffsetFromOwner
 * can derive from where the shape already stands.
 */
#include "physics/Collider.hpp"

#include <memory>

#include "physics/ColliderShape.hpp"
#include "physics/NarrowPhase.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBody.hpp"
#include "physics/ShapeSnapshot.hpp"
#include "scene/GameObject.hpp"

Collider::~Collider() {
    PhysicsManager::instance().removeCollider(this);
}

void Collider::attach(GameObject& owner) {
    RenderComponent::attach(owner);
    // The flag decides, not a component search, so a second collider on the same owner adds no
    // second body.
    if (!owner.hasRigidBody) {
        owner.addComponent(std::make_unique<RigidBody>());
        owner.hasRigidBody = true;
    }
}

void Collider::init() {
    if (registered_) {
        return;
    }
    PhysicsManager::instance().addCollider(this);
    registered_ = true;
}

void Collider::update(sf::Time dt) {
    (void)dt;
    followOwner();
}

void Collider::followOwner() {
    const sf::Vector2f place = gameObject->getPosition() + offset;
    sf::Shape& placed = shape();
    // An unmoved shape keeps its transform, and detection its snapshot.
    if (placed.getPosition() != place) {
        placed.setPosition(place);
    }
}

bool Collider::testCollision(Collider& other, CollisionInfo& info) {
    ShapeSnapshot self;
    ShapeSnapshot otherShape;
    if (!colliderShape::takeAny(self, *this) || !colliderShape::takeAny(otherShape, other)) {
        return false;
    }
    return narrowphase::testShapes(self, otherShape, info);
}

void Collider::draw(sf::RenderTarget& target) {
    if (drawDebug) {
        target.draw(shape());
    }
}

void Collider::findBody() {
    body = gameObject->getComponent<RigidBody>();
}

// The inverse of followOwner: a shape at (110, 45) with its owner at (100, 50) gives (10, -5).
void Collider::takeOffsetFromOwner() {
    offset = shape().getPosition() - gameObject->getPosition();
}
