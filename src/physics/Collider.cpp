#include "physics/Collider.hpp"

#include <memory>

#include "physics/PhysicsManager.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"

Collider::~Collider() {
    PhysicsManager::instance().removeCollider(this);
}

void Collider::attach(GameObject& owner) {
    RenderComponent::attach(owner);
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
    shape().setPosition(gameObject->getPosition() + offset);
}

void Collider::draw(sf::RenderTarget& target) {
    if (drawDebug) {
        target.draw(shape());
    }
}

void Collider::findBody() {
    body = gameObject->getComponent<RigidBody>();
}

void Collider::takeOffsetFromOwner() {
    offset = shape().getPosition() - gameObject->getPosition();
}
