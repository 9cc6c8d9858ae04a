#include "actors/Projectile.hpp"

#include <cmath>
#include <memory>

#include "actors/Bird.hpp"
#include "actors/Heading.hpp"
#include "actors/IMatchEvents.hpp"
#include "actors/Player.hpp"
#include "actors/PlayerMark.hpp"
#include "level/NoPointWall.hpp"
#include "level/ProjectileWall.hpp"
#include "level/Spawn.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/CollisionLayers.hpp"
#include "physics/Geometry.hpp"
#include "physics/IgnoredLayers.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/RigidBody.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObject.hpp"
#include "scene/StateDigest.hpp"

namespace {

const char* const texture = "Textures/sword.png";
constexpr int frameWidth = 6;
constexpr int frameHeight = 13;
// A still picture: one frame shown twice.
constexpr float framesPerSecond = 10.f;
constexpr float spriteScale = 2.8125f;
constexpr int spriteLayer = 9;
// Under the blade, around its hilt.
constexpr int markLayer = 8;
constexpr float markRadius = 9.f;

constexpr float circleRadius = 7.03125f;
const sf::Vector2f circleOrigin(4.21875f, 5.625f);

// Force on the other player's body in every physics step of contact.
constexpr float shoveForce = 100000.f;

}  // namespace

Projectile::Projectile(sf::Vector2f origin, sf::Vector2f direction, Handle<Player> thrower)
    : origin(origin), direction(direction), thrower(std::move(thrower)) {}

std::unique_ptr<GameObject> Projectile::createKnife(sf::Vector2f origin, sf::Vector2f direction,
                                                    Handle<Player> thrower,
                                                    RigidBody* throwerBody) {
    auto knife = std::make_unique<GameObject>("proj");
    auto body = std::make_unique<RigidBody>();
    if (throwerBody != nullptr) {
        body->ignoredBodies.push_back(throwerBody);
    }
    knife->addComponent(std::move(body));
    knife->addComponent(std::make_unique<Projectile>(origin, direction, std::move(thrower)));
    return knife;
}

void Projectile::onDestroyed() {
    hitPosition = popupPosition();
    Player* player = thrower.get();
    if (player == nullptr) {
        return;
    }
    player->score += points;
    // A knife that ends on another screen credits its points but shows nothing.
    if (IMatchEvents* match = IMatchEvents::current()) {
        match->showPoints(player, points, hitPosition);
    }
}

void Projectile::attach(GameObject& owner) {
    Component::attach(owner);
    auto dagger = std::make_unique<AnimationComponent>(texture, frameWidth, frameHeight);
    dagger->addAnimation("dagger", {0, 0}, framesPerSecond, true);
    dagger->play("dagger");
    dagger->layer = spriteLayer;
    dagger->setScale(spriteScale, spriteScale);
    animation = owner.addComponent(std::move(dagger));
    // Whose knife it is, by shape as well as by colour.
    if (const Player* player = thrower.get()) {
        owner.addComponent(std::make_unique<PlayerMark>(player->seatIndex(), markRadius,
                                                        PlayerMark::Style::Badge, markLayer));
    }

    auto circle = std::make_unique<CircleCollider>();
    circle->setRadius(circleRadius);
    circle->hasPhysics = false;
    circle->layer = Collider::debugLayer;
    circle->setOrigin(circleOrigin);
    owner.addComponent(std::move(circle));
}

void Projectile::start() {
    body = gameObject->getComponent<RigidBody>();
    gameObject->setPosition(origin);
    if (body == nullptr) {
        return;
    }
    body->velocity = direction * speed;
    ignoreLayer(*body, collisionlayer::map);
    // The picture points up; turned to the flight direction.
    animation->setRotation(static_cast<float>(headingDegrees(body->velocity)) - 90.f);
}

void Projectile::update(sf::Time dt) {
    (void)dt;
    const sf::Vector2f travelled = gameObject->getPosition() - origin;
    if (geometry::length(travelled) > range) {
        gameObject->destroy();
    }
}

void Projectile::onCollision(Collider& other) {
    GameObject& hit = *other.gameObject;
    if (hit.getComponent<Spawn>() != nullptr) {
        endAt(circlePosition());
    }
    if (hit.getComponent<ProjectileWall>() != nullptr && !stopped) {
        stopped = true;
        // Out of the moving bodies: the knife stays where it hit until deleted.
        if (body != nullptr && body->enabled) {
            body->setEnabled(false);
        }
        endAt(circlePosition());
    }
    if (hit.getComponent<NoPointWall>() != nullptr) {
        endAt(circlePosition());
    }
    if (Bird* bird = hit.getComponent<Bird>()) {
        carry(*bird);
    }
    if (Player* player = hit.getComponent<Player>()) {
        if (auto* playerBody = hit.getComponent<RigidBody>()) {
            shove(*playerBody);
        }
        IMatchEvents* match = IMatchEvents::current();
        if (match != nullptr && !shovedPlayer_) {
            match->shoved(player);
        }
        shovedPlayer_ = true;
        hitPosition = circlePosition();
    }
}

void Projectile::shove(RigidBody& player) const {
    sf::Vector2f force = direction * shoveForce;
    const float inverseMass = player.effectiveInverseMass();
    const float knifeSpeed = body != nullptr ? geometry::length(body->velocity) : 0.f;
    if (inverseMass > 0.f && knifeSpeed > 0.f) {
        // The full push adds 833 px/s a step to a player of mass 1. A knife
        // thrown from inside the other player's circle touches it for three
        // or four steps: 2300 to 2900 px/s, a step's move as long as the
        // player's radius, and a centre carried into a wall in one step gets
        // no push back. A knife pushes no faster than it flies.
        const sf::Vector2f along = body->velocity / knifeSpeed;
        const float room = knifeSpeed - geometry::dot(player.velocity, along);
        if (room <= 0.f) {
            return;
        }
        const float gain =
            geometry::dot(force, along) * inverseMass * PhysicsManager::instance().step.asSeconds();
        if (gain > room) {
            force *= room / gain;
        }
    }
    player.addForce(force);
}

void Projectile::carry(Bird& bird) {
    // Taking the bird over is a contact like any other: the pentagram was not
    // the last thing it touched. Done here as well as in the bird's own
    // notification, so that the order of the two does not matter.
    if (bird.knife.get() != this) {
        bird.inPentagram = false;
        if (IMatchEvents* match = IMatchEvents::current()) {
            match->knifeCarries(thrower.get());
        }
    }
    // A bird keeps the value the first knife gave it.
    if (!bird.hit) {
        bird.points = nextHit;
        ++nextHit;
    }
    if (auto* circle = bird.gameObject->getComponent<CircleCollider>()) {
        circle->hasPhysics = false;
    }
    if (bird.body != nullptr && body != nullptr) {
        bird.body->velocity = body->velocity;
    }
    bird.hit = true;
    bird.knife = handle();
    bird.thrower = thrower;
    bird.throwOrigin = origin;
}

sf::Vector2f Projectile::popupPosition() const {
    if (hitPosition != sf::Vector2f(0.f, 0.f) || gameObject == nullptr) {
        return hitPosition;
    }
    return gameObject->getPosition();
}

sf::Vector2f Projectile::circlePosition() const {
    const auto* circle = gameObject->getComponent<CircleCollider>();
    return circle != nullptr ? circle->getPosition() : gameObject->getPosition();
}

void Projectile::endAt(sf::Vector2f position) {
    hitPosition = position;
    gameObject->destroy();
}

void Projectile::addState(StateDigest& digest) const {
    digest.add(stopped);
    digest.add(origin);
    digest.add(direction);
    digest.add(points);
    digest.add(nextHit);
}
