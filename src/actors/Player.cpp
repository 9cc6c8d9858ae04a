/*
 * Turns one input slot into a player's walking, dashing, aiming and throwing. update reads the
 * controls each frame, starts dashes and throws, and stores moveDirection; fixedUpdate turns that
 * into forces and runs the dash. The two meet in dashing, recovering, speedFactor and
 * dashCooldown: a dash climbs while dashing, falls while recovering, and ends in endDash, which
 * restores the normal state. attach must come before update, which uses the figure's animation
 * unchecked, while a missing body or input is tolerated.
 */
#include "actors/Player.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "actors/Heading.hpp"
#include "actors/PlayerMark.hpp"
#include "actors/PointerMark.hpp"
#include "actors/Projectile.hpp"
#include "core/InputSlot.hpp"
#include "core/LogicalControls.hpp"
#include "core/PlayerColours.hpp"
#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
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

// Stick positions run from -100 to 100; below 10 either way is rest.
constexpr float deadZone = 10.f;

// Per physics step.
constexpr double walkingForce = 2000.0;
// Applied in every step, this is what stops a player who lets go: after ten steps without force
// about 39 % of the speed is left.
constexpr double velocityDamping = 0.91;
// From 1.0 the factor passes the peak in the 24th step, at 1 + 24 * 0.15 = 4.6, and then needs
// about 18 steps of 0.2 to fall back to normal.
constexpr double dashRampUp = 0.15;
constexpr double dashRampDown = 0.2;
constexpr double dashPeak = 4.5;
constexpr double coastingThreshold = 1.15;
constexpr double dashCooldownDecay = 0.04;
// Falling from 5 to 1 by 0.04 takes about 100 steps, far longer than a dash lasts, so one dash is
// over before the next can start.
constexpr float dashCooldownStart = 5.0f;
// A new dash needs the cooldown below this; it stops falling here too.
constexpr float dashReady = 1.0f;

constexpr int dashAlpha = 120;

// The reticle's colours: hidden, ready to throw, waiting for the cooldown.
const sf::Color reticleHidden(0, 138, 255, 0);
const sf::Color reticleReady(0, 138, 255, 100);
const sf::Color reticleWaiting(255, 255, 255, 30);

constexpr int reticleLayer = 3;
constexpr int bodyLayer = 8;
// Round the figure's feet, under the figure.
constexpr int markLayer = 7;
constexpr float markRadius = 40.f;
constexpr float reticleScale = 3.75f;
constexpr float bodyScale = 5.625f;
constexpr float reticleOrigin = 8.f;
constexpr int frameSize = 16;
// A pointer this near the player's centre gives no direction to aim in.
constexpr float pointerOnPlayer = 0.5f;
constexpr float framesPerSecond = 8.f;

struct AnimationFrames {
    const char* name;
    int first;
    int second;
};

const AnimationFrames bodyAnimations[] = {
    {"idle_south", 0, 2},  {"walk_south", 1, 3},  {"idle_north", 4, 6},  {"walk_north", 5, 7},
    {"idle_right", 9, 11}, {"walk_right", 8, 10}, {"idle_left", 12, 14}, {"walk_left", 13, 15},
};

// Exact comparison works for stick input because axis returns a true 0 inside the dead zone.
bool isZero(sf::Vector2f v) {
    return v.x == 0.f && v.y == 0.f;
}

// The vector must not be zero, or the division yields NaN. Callers test for that first.
sf::Vector2f unit(sf::Vector2f v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return v / length;
}

// The idle animation that follows a walk; empty for any other animation.
std::string idleAfter(const std::string& animation) {
    static const std::map<std::string, std::string> idleOfWalk = {
        {"walk_left", "idle_left"},
        {"walk_north", "idle_north"},
        {"walk_right", "idle_right"},
        {"walk_south", "idle_south"},
    };
    const auto found = idleOfWalk.find(animation);
    return found != idleOfWalk.end() ? found->second : std::string();
}

// Adds in double precision and stores the result as float.
float addPrecise(float value, double delta) {
    return static_cast<float>(static_cast<double>(value) + delta);
}

}  // namespace

sf::Color Player::colour(int slotIndex) {
    return playerColours::of(slotIndex);
}

int Player::seatIndex() const {
    return input != nullptr ? input->index : 1;
}

// Gives the cursor back if this player was hiding it; otherwise the call does nothing.
Player::~Player() {
    showSystemCursor(true);
}

void Player::attach(GameObject& owner) {
    Component::attach(owner);
    // Player 1's pad wears player 1's colour and mark; the second pad, or
    // none at all, player 2's.
    const std::string outfit = playerColours::outfit(seatIndex());
    owner.addComponent(
        std::make_unique<PlayerMark>(seatIndex(), markRadius, PlayerMark::Style::Ring, markLayer));
    const std::string aimTexture = "Textures/aim" + outfit + "1.png";
    const std::string bodyTexture = "Textures/" + outfit + ".png";

    auto aim = std::make_unique<SpriteRenderer>(aimTexture);
    aim->setScale(reticleScale, reticleScale);
    aim->layer = reticleLayer;
    aim->setOrigin(reticleOrigin, reticleOrigin);
    sf::Color hidden = aim->getColor();
    // Transparent until showReticle first sets a colour.
    hidden.a = 0;
    aim->setColor(hidden);
    reticle = owner.addComponent(std::move(aim));

    auto figure = std::make_unique<AnimationComponent>(bodyTexture, frameSize, frameSize);
    for (const AnimationFrames& frames : bodyAnimations) {
        figure->addAnimation(frames.name, {frames.first, frames.second}, framesPerSecond, true);
    }
    figure->play("idle_south");
    figure->setScale(bodyScale, bodyScale);
    figure->layer = bodyLayer;
    animation = owner.addComponent(std::move(figure));
}

void Player::start() {
    body = gameObject->getComponent<RigidBody>();
    if (body != nullptr) {
        body->layer = collisionlayer::player;
    }
}

void Player::update(sf::Time dt) {
    throwTimer += dt;
    // Comes before the stick is read: a dash started here already blocks the reading below, so it
    // keeps the direction of the previous frame.
    if (pressed(controls::dashButton) && dashCooldown < dashReady) {
        startDash();
    }
    // The direction stays frozen through both phases of a dash, and the stick steers again only
    // after endDash.
    if (!dashing && !recovering) {
        moveDirection = sf::Vector2f(axis(controls::moveXAxis), axis(controls::moveYAxis));
    }
    const std::optional<sf::Vector2f> point = aimPoint();
    const sf::Vector2f aim = aimDirection(point);
    showReticle(aim);
    showPointer(point);
    if (pressed(controls::throwButton) && throwTimer >= throwCooldown) {
        // The cooldown restarts on any accepted press, even when there is no aim and no knife is
        // thrown.
        throwTimer = sf::Time::Zero;
        if (!isZero(aim)) {
            throwKnife(aim);
        }
    }
    playWalkAnimation();
}

void Player::fixedUpdate(sf::Time step) {
    (void)step;
    if (dashCooldown > dashReady) {
        dashCooldown = static_cast<float>(dashCooldown - dashCooldownDecay);
    }
    if (dashing) {
        speedFactor = addPrecise(speedFactor, dashRampUp);
        if (body != nullptr) {
            // Dashing players pass through birds and other players. This lasts through recovery
            // too, until endDash lifts it.
            ignoreLayer(*body, collisionlayer::bird);
            ignoreLayer(*body, collisionlayer::player);
        }
    }
    float s = speedFactor;
    // Reaching the peak switches from climbing to falling within the same step, so 4.6 is already
    // 4.4 when the force is computed.
    if (s > dashPeak) {
        dashing = false;
        recovering = true;
        s = addPrecise(s, -dashRampDown);
        speedFactor = s;
    } else if (recovering) {
        s = addPrecise(s, -dashRampDown);
        speedFactor = s;
    }
    // Normal walking has a factor of exactly 1 and does not come in here; only the end of a
    // recovery drops below it. endDash resets speedFactor, so s must be read again or this step
    // would use the undershot value.
    if (s < 1.0f) {
        endDash();
        s = speedFactor;
    }
    if (body == nullptr) {
        return;
    }
    if (!isZero(moveDirection)) {
        body->addForce(unit(moveDirection) * static_cast<float>(s * walkingForce));
        // Remembered so that a dash without stick input knows where to go. At the resting factor
        // of 1 the threshold below keeps this old direction from pushing a player who stands
        // still.
        lastDirection = moveDirection;
    } else if (!isZero(lastDirection) && static_cast<double>(s) > coastingThreshold) {
        // A dash started from rest, or with the stick let go, keeps going.
        body->addForce(unit(lastDirection) * static_cast<float>(s * walkingForce));
    }
    body->velocity.x = static_cast<float>(body->velocity.x * velocityDamping);
    body->velocity.y = static_cast<float>(body->velocity.y * velocityDamping);
}

void Player::onCollision(Collider& other) {
    (void)other;
}

float Player::axis(int logicalAxis) const {
    if (input == nullptr) {
        return 0.f;
    }
    const float position = input->axisPosition(logicalAxis);
    // The dead zone is cut off, not subtracted: a position of 9.9 gives 0, while 10 passes at its
    // full value.
    if (std::fabs(position) < deadZone) {
        return 0.f;
    }
    return position / controls::axisRange;
}

bool Player::pressed(int logicalButton) const {
    return input != nullptr && input->buttonPressed(logicalButton);
}

std::optional<sf::Vector2f> Player::aimPoint() const {
    if (input == nullptr) {
        return std::nullopt;
    }
    return input->aimPoint();
}

// A pointer takes precedence over the stick. Its result has length 1 or 0, whereas the stick's
// keeps its deflection, so throwKnife normalises again.
sf::Vector2f Player::aimDirection(const std::optional<sf::Vector2f>& point) const {
    if (!point) {
        return {axis(controls::aimXAxis), axis(controls::aimYAxis)};
    }
    const sf::Vector2f towards = *point - gameObject->getPosition();
    if (geometry::length(towards) < pointerOnPlayer) {
        return {0.f, 0.f};
    }
    return unit(towards);
}

void Player::showPointer(const std::optional<sf::Vector2f>& point) {
    showSystemCursor(!point);
    // The mark is created the first time a pointer is used and then kept. Without a pointer it is
    // hidden and holds its last point.
    if (point && pointerMark == nullptr) {
        const int slotIndex = input != nullptr ? input->index : 1;
        pointerMark = gameObject->addComponent(std::make_unique<PointerMark>(colour(slotIndex)));
    }
    if (pointerMark != nullptr) {
        pointerMark->visible = point.has_value();
        pointerMark->point = point.value_or(pointerMark->point);
    }
}

// The system cursor would cover the mark: hidden while this player aims
// with the pointer, back as soon as it does not, or the match ends.
void Player::showSystemCursor(bool show) {
    // Goes on only when the state really changes. A player who never hid the cursor therefore
    // cannot bring it back while another one is hiding it.
    if (cursorHidden_ != show) {
        return;
    }
    if (sf::RenderWindow* window = StateManager::instance().window.get()) {
        window->setMouseCursorVisible(show);
    }
    cursorHidden_ = !show;
}

void Player::startDash() {
    setBodyAlpha(dashAlpha);
    dashCooldown = dashCooldownStart;
    // speedFactor is left alone here; fixedUpdate raises it from the next physics step on.
    dashing = true;
    SoundManager::instance().playSound("dash");
}

// Undoes everything a dash changed. The layers must be released here, or the player would go on
// passing through birds and players.
void Player::endDash() {
    if (body != nullptr) {
        stopIgnoringLayer(*body, collisionlayer::bird);
        stopIgnoringLayer(*body, collisionlayer::player);
    }
    recovering = false;
    setBodyAlpha(255);
    speedFactor = 1.0f;
}

void Player::setBodyAlpha(int alpha) {
    sf::Color colour = animation->getColor();
    colour.a = static_cast<sf::Uint8>(alpha);
    animation->setColor(colour);
}

void Player::showReticle(sf::Vector2f aim) {
    if (reticle == nullptr) {
        return;
    }
    if (isZero(aim)) {
        reticle->setColor(reticleHidden);
        return;
    }
    // The extra half turn brings the angle back to the stick's own direction.
    reticle->setRotation(static_cast<float>(headingDegrees(aim) + 180.0));
    reticle->setColor(throwTimer.asSeconds() > throwCooldown.asSeconds() ? reticleReady
                                                                         : reticleWaiting);
}

// The aim must not be zero; update checks that before calling.
void Player::throwKnife(sf::Vector2f aim) {
    GameObjectManager::instance().add(
        Projectile::createKnife(gameObject->getPosition(), unit(aim), handle(), body));
    SoundManager::instance().playSound("knife");
}

void Player::playWalkAnimation() {
    if (!isZero(moveDirection)) {
        animation->play(walkAnimation(moveDirection));
        return;
    }
    if (animation->current == nullptr) {
        return;
    }
    // Idle animations have no follower, so a standing player's animation is left running:
    // "walk_left" leads to "idle_left", which leads to nothing.
    const std::string idle = idleAfter(animation->current->name);
    if (!idle.empty()) {
        animation->play(idle);
    }
}

void Player::addState(StateDigest& digest) const {
    digest.add(score);
    digest.add(dashing);
    digest.add(recovering);
    digest.add(dashCooldown);
    // Whole microseconds are how sf::Time counts, so no rounding enters the digest.
    digest.add(static_cast<std::int64_t>(throwTimer.asMicroseconds()));
    digest.add(speedFactor);
    digest.add(moveDirection);
    digest.add(lastDirection);
}
