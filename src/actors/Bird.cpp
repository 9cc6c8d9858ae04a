/*
 * Runs one bat from its first wander target to its removal. update aims at the target and picks
 * the next one or a prey, fixedUpdate turns the last aim into a velocity, and onCollision handles
 * walls, spawn points and the pentagram. Once hit is set from outside, the bird stops steering
 * itself, and throwOrigin, knife, thrower and points decide how far it may travel and who is
 * credited. Delivery replaces the bat with the splatter, hands out the points and leaves the
 * removal to a timer.
 */
#include "actors/Bird.hpp"

#include <cmath>
#include <memory>
#include <string>

#include "actors/Heading.hpp"
#include "actors/IMatchEvents.hpp"
#include "actors/Player.hpp"
#include "actors/Projectile.hpp"
#include "core/SoundManager.hpp"
#include "core/TimerManager.hpp"
#include "level/Spawn.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/CollisionLayers.hpp"
#include "physics/Geometry.hpp"
#include "physics/IgnoredLayers.hpp"
#include "physics/RigidBody.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "scene/StateDigest.hpp"

namespace {

const sf::Vector2f startPosition(960.f, 590.f);

constexpr int frameSize = 32;
constexpr float batFramesPerSecond = 10.f;
constexpr float batScale = 2.5f;
constexpr int batLayer = 10;
constexpr float splatterScale = 2.f;
constexpr int splatterLayer = 5;
const sf::Vector2f spriteOrigin(9.f, 8.f);

constexpr float circleRadius = 16.f;

constexpr float shadowScale = 2.f;
constexpr int shadowLayer = 7;
const sf::Vector2f shadowOrigin(8.f, -16.f);
constexpr sf::Uint8 shadowAlpha = 70;

// Wander targets: x = 200 + (u mod 1520), y = 200 + (u mod 680), u in [1, 10000].
constexpr int targetMargin = 200;
// The spans do not divide 10000 evenly, so low remainders come up slightly more often: 10000 = 6 *
// 1520 + 880, which gives x remainders 1 to 880 seven draws each and the others six.
constexpr int targetSpanX = 1520;
constexpr int targetSpanY = 680;
constexpr int drawMax = 10000;

// Compared as strings, not C strings: the lengths decide most comparisons.
const std::string birdWallName = "Bird Wall";
const std::string noPointWallName = "No Point Wall";
// Looked up by every free bat in every frame.
const std::string playerOneName = "Player 1";
const std::string playerTwoName = "Player 2";

// Distance from the position to the named player, or infinity when there is none.
float distanceTo(const std::string& name, sf::Vector2f position, GameObject*& found) {
    found = GameObjectManager::instance().find(name);
    if (found == nullptr) {
        // Infinity lets lookForPrey compare without a null check: a missing player is never within
        // chaseDistance, and one that exists is always nearer.
        return INFINITY;
    }
    return geometry::length(found->getPosition() - position);
}

}  // namespace

int Bird::liveCount = 0;

// Copying is deleted, so this constructor and the destructor are the two places that have to keep
// liveCount balanced.
Bird::Bird(std::uint32_t seed) : random(seed) {
    ++liveCount;
}

Bird::~Bird() {
    --liveCount;
}

void Bird::attach(GameObject& owner) {
    Component::attach(owner);

    auto bat = std::make_unique<AnimationComponent>("Textures/bat.png", frameSize, frameSize);
    bat->addAnimation("walk_south", {1, 3}, batFramesPerSecond, true);
    bat->addAnimation("walk_north", {9, 11}, batFramesPerSecond, true);
    bat->addAnimation("walk_right", {5, 7}, batFramesPerSecond, true);
    bat->addAnimation("walk_left", {13, 15}, batFramesPerSecond, true);
    bat->play("walk_south");
    bat->setOrigin(spriteOrigin);
    bat->layer = batLayer;
    bat->setScale(batScale, batScale);
    animation = owner.addComponent(std::move(bat));

    auto blood =
        std::make_unique<AnimationComponent>("Textures/blood-splatter.png", frameSize, frameSize);
    blood->addAnimation("splatter", {0, 1, 2, 3, 4}, batFramesPerSecond, false);
    blood->setScale(splatterScale, splatterScale);
    blood->setOrigin(spriteOrigin);
    blood->layer = splatterLayer;
    blood->play("splatter");
    // Hidden and still until the bird is delivered.
    blood->visible = false;
    blood->stopped = true;
    splatter = owner.addComponent(std::move(blood));

    // The circle member stays null here; start looks the collider up, and onCollision allows for a
    // null until then.
    auto circle = std::make_unique<CircleCollider>();
    circle->setRadius(circleRadius);
    circle->layer = Collider::debugLayer;
    owner.addComponent(std::move(circle));

    auto shadow = std::make_unique<SpriteRenderer>("Textures/shadowbird.png");
    shadow->setScale(shadowScale, shadowScale);
    shadow->layer = shadowLayer;
    shadow->setOrigin(shadowOrigin);
    sf::Color shade = shadow->getColor();
    shade.a = shadowAlpha;
    shadow->setColor(shade);
    owner.addComponent(std::move(shadow));
}

void Bird::start() {
    gameObject->setPosition(startPosition);
    // attach adds no body, so the object must have been given one by now. Without it the bird
    // still picks targets and turns, but fixedUpdate returns early and it does not fly.
    body = gameObject->getComponent<RigidBody>();
    circle = gameObject->getComponent<CircleCollider>();
    if (body != nullptr) {
        body->inverseMass = inverseMass;
        body->layer = collisionlayer::bird;
        ignoreLayer(*body, collisionlayer::map);
    }
    pickTarget();
}

void Bird::pickTarget() {
    // Two statements fix the order of the draws, x before y. As arguments of one call they could
    // be evaluated in either order, and the same seed could then give different targets.
    const int u1 = random.between(1, drawMax);
    const int u2 = random.between(1, drawMax);
    target = sf::Vector2f(static_cast<float>(targetMargin + u1 % targetSpanX),
                          static_cast<float>(targetMargin + u2 % targetSpanY));
}

void Bird::update(sf::Time dt) {
    const sf::Vector2f position = gameObject->getPosition();
    // Taken before the target is changed below, so a new target steers the bird from the next
    // update on. fixedUpdate flies along this stored value.
    direction = target - position;
    faceDirection();
    // Nothing in this class clears chasing, so a bird that has found its prey does not go back to
    // wandering.
    if (chasing) {
        if (prey != nullptr) {
            target = prey->getPosition();
        }
    } else {
        wanderTimer += dt.asSeconds();
        if (wanderTimer >= wanderTimeout) {
            pickTarget();
            wanderTimer = 0.f;
        }
        lookForPrey();
    }
    if (!chasing && std::abs(position.x - target.x) <= wanderReach &&
        std::abs(position.y - target.y) <= wanderReach) {
        pickTarget();
    }
    // This applies to a hit bird whether or not it was delivered, so the object can be gone before
    // the splatter timer fires.
    if (hit && geometry::length(position - throwOrigin) > hitRange) {
        gameObject->destroy();
    }
}

void Bird::faceDirection() {
    if (animation == nullptr) {
        return;
    }
    const char* walk = walkAnimation(direction);
    // Comparing the pointers is enough here: walkAnimation returns string literals, and a mismatch
    // costs no more than another play call. The other two tests notice when the animation was
    // changed or stopped from elsewhere.
    if (walk == facing_ && animation->current == facingAnimation_ && !animation->stopped) {
        return;
    }
    animation->play(walk);
    // An animation that did not start is not remembered, so the next update asks for it again.
    const bool found = animation->current != nullptr && animation->current->name == walk;
    facing_ = found ? walk : nullptr;
    facingAnimation_ = found ? animation->current : nullptr;
}

// Chases the nearer player if that one is in range. With distances 100 and 120 it takes "Player
// 1", with 90 and 90 "Player 2", and with 140 and 150 neither. It sets only chasing and prey;
// update copies the prey's position into target one call later.
void Bird::lookForPrey() {
    const sf::Vector2f position = gameObject->getPosition();
    GameObject* playerOne = nullptr;
    GameObject* playerTwo = nullptr;
    const float d1 = distanceTo(playerOneName, position, playerOne);
    const float d2 = distanceTo(playerTwoName, position, playerTwo);
    // On equal distances "Player 2" is the one chased.
    if (d2 > d1 && d1 < chaseDistance) {
        chasing = true;
        prey = playerOne;
    } else if (d2 < chaseDistance) {
        chasing = true;
        prey = playerTwo;
    }
}

void Bird::fixedUpdate(sf::Time step) {
    (void)step;
    // A hit bird's velocity is left alone, so that steering does not fight the knife that carries
    // it.
    if (hit || body == nullptr) {
        return;
    }
    if (chasing && geometry::length(target - gameObject->getPosition()) <= arriveRadius) {
        body->velocity = sf::Vector2f(0.f, 0.f);
        return;
    }
    // A bird exactly on its target has no direction to fly in.
    const float distance = geometry::length(direction);
    // Scaling to unit length keeps the speed the same at any distance: direction (30, 40) has
    // length 50 and gives (90, 120), which is 150 long.
    body->velocity = distance > 0.f ? direction / distance * flyingSpeed : sf::Vector2f(0.f, 0.f);
}

void Bird::onCollision(Collider& other) {
    GameObject& touched = *other.gameObject;
    if (circle != nullptr) {
        // A free bird passes through spawn points and is solid against the rest;
        // a hit bird stays a trigger.
        if (touched.getComponent<Spawn>() != nullptr) {
            circle->hasPhysics = false;
        } else if (!hit) {
            circle->hasPhysics = true;
        }
    }
    // Delivery must come before inPentagram is updated below. The wall is itself a contact and
    // would clear the flag before deliver could triple the points.
    if (hit && !scored && touched.name == birdWallName) {
        deliver();
    }
    // This holds for free birds as well as carried ones. A delivered bird is spared, so its
    // splatter stays visible.
    if (!scored && touched.name == noPointWallName) {
        gameObject->destroy();
    }
    // The knife that carries the bird touches it in every step; only other
    // contacts tell whether the pentagram was the last thing it went through.
    if (carrier(touched)) {
        return;
    }
    const IMatchEvents* match = IMatchEvents::current();
    inPentagram = match != nullptr && match->isShownPentagram(touched);
}

// Once the knife is gone its handle gives null, and every contact counts as foreign.
bool Bird::carrier(const GameObject& touched) const {
    const Projectile* carrying = knife.get();
    return carrying != nullptr && carrying->gameObject == &touched;
}

void Bird::deliver() {
    // Set first, since onCollision tests it to keep a second wall contact from delivering the bird
    // again.
    scored = true;
    if (body != nullptr && body->enabled) {
        body->setEnabled(false);
    }
    if (animation != nullptr) {
        animation->visible = false;
    }
    if (splatter != nullptr) {
        splatter->visible = true;
        splatter->stopped = false;
    }
    // The factor has to be applied before credit passes the points on: a bird worth 1 becomes
    // worth 3.
    if (inPentagram) {
        points *= pentagramFactor;
    }
    if (IMatchEvents* match = IMatchEvents::current()) {
        match->birdScored(thrower.get(), inPentagram);
    }
    credit();
    scheduleRemoval();
    SoundManager::instance().playSound("blood");
}

// Pays the points out once: to the knife while it exists, otherwise to the thrower's score. If
// both are gone, the points are dropped.
void Bird::credit() {
    if (Projectile* carrier = knife.get()) {
        carrier->points += points;
        return;
    }
    // The knife is already gone (it reached a wall or its range first), so its
    // points have been counted: the bird's go straight to the thrower.
    Player* player = thrower.get();
    if (player == nullptr) {
        return;
    }
    player->score += points;
    if (IMatchEvents* match = IMatchEvents::current()) {
        match->showPoints(player, points, gameObject->getPosition());
    }
}

void Bird::scheduleRemoval() {
    const int matchNumber = IMatchEvents::currentMatchNumber();
    // The callback holds copies of the name and match number instead of this, because the bird may
    // be destroyed within the delay and a captured pointer would dangle.
    TimerManager::instance().addTimer(
        sf::seconds(splatterSeconds), [name = gameObject->name, matchNumber] {
            // Bird names start again in every match: only the match that
            // scheduled the removal may act on the name.
            if (IMatchEvents::running(matchNumber) == nullptr) {
                return;
            }
            if (GameObject* object = GameObjectManager::instance().find(name)) {
                object->destroy();
            }
        });
}

void Bird::addState(StateDigest& digest) const {
    digest.add(chasing);
    digest.add(hit);
    digest.add(inPentagram);
    digest.add(wanderTimer);
    digest.add(scored);
    digest.add(arriveRadius);
    digest.add(random.state());
    digest.add(random.increment());
    digest.add(target);
    digest.add(direction);
    // The prey goes in by name because its address can differ between two runs that are otherwise
    // identical.
    digest.add(prey != nullptr ? prey->name : std::string());
    digest.add(points);
    digest.add(throwOrigin);
}
