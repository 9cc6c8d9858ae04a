#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>
#include <optional>

#include "physics/IRigidBodyObserver.hpp"
#include "scene/Checksummed.hpp"
#include "scene/Component.hpp"
#include "scene/Lifeline.hpp"

class AnimationComponent;
class InputSlot;
class PointerMark;
class RigidBody;
class SpriteRenderer;

// A character driven by its slot's device: walks with one stick, aims with
// the other (or at the mouse pointer, which then shows as its mark instead of
// the system cursor), dashes and throws knives. Everything it does goes
// through its RigidBody.
class Player : public Component, public IRigidBodyObserver, public Checksummed {
public:
    void addState(StateDigest& digest) const override;
    // Player 1's colour and player 2's, as the figures wear them.
    static sf::Color colour(int slotIndex);

    Player() = default;
    // Gives the system cursor back if this player hid it.
    ~Player() override;

    // Builds the reticle and the body animation, coloured by the player slot.
    void attach(GameObject& owner) override;
    // Finds the body and puts it on the players' collision layer.
    void start() override;
    void update(sf::Time dt) override;
    void fixedUpdate(sf::Time step) override;
    // Knives act on players through their own notification.
    void onCollision(Collider& other) override;
    bool keepsColliders() const override { return true; }

    // The slot whose colour and mark the player wears: player 2's without a slot.
    int seatIndex() const;

    // Null once this player is destroyed.
    Handle<Player> handle() const { return lifeline_.handle(); }

    // Multiplies the walking force; rises during a dash.
    float speedFactor = 1.0f;
    // The player's slot, set by the level builder before the player is added
    // to its object. Null, or a slot without a connected device: the player
    // takes no input.
    const InputSlot* input = nullptr;
    AnimationComponent* animation = nullptr;
    // The movement stick, frozen while a dash runs.
    sf::Vector2f moveDirection{0.f, 0.f};
    RigidBody* body = nullptr;
    int score = 0;
    // The dash is speeding up.
    bool dashing = false;
    // The dash is slowing down.
    bool recovering = false;
    // 5 when a dash starts, then falling; a new dash needs it below 1.
    float dashCooldown = 0.f;
    // Time since the last throw.
    sf::Time throwTimer = sf::Time::Zero;
    sf::Time throwCooldown = sf::seconds(0.5f);
    // The last non-zero movement direction; straight down at first.
    sf::Vector2f lastDirection{0.f, 1.f};
    // The aiming sprite, owned by the object.
    SpriteRenderer* reticle = nullptr;
    // The mark at the pointer, made when the device first aims with one;
    // owned by the object.
    PointerMark* pointerMark = nullptr;

private:
    // A logical stick axis in [-1, 1] after the dead zone; 0 without a pad.
    float axis(int logicalAxis) const;
    bool pressed(int logicalButton) const;
    // Where the device's pointer is, when it aims with one.
    std::optional<sf::Vector2f> aimPoint() const;
    // The aim stick, or the unit direction towards the pointer; (0, 0) for none.
    sf::Vector2f aimDirection(const std::optional<sf::Vector2f>& point) const;
    void showPointer(const std::optional<sf::Vector2f>& point);
    void showSystemCursor(bool show);

    void startDash();
    void showReticle(sf::Vector2f aim);
    void throwKnife(sf::Vector2f aim);
    void playWalkAnimation();
    void endDash();
    void setBodyAlpha(int alpha);

    Lifeline<Player> lifeline_{this};
    bool cursorHidden_ = false;
};
