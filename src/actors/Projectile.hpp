#pragma once

#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>
#include <memory>

#include "physics/IRigidBodyObserver.hpp"
#include "scene/Checksummed.hpp"
#include "scene/Component.hpp"
#include "scene/Lifeline.hpp"

class AnimationComponent;
class Bird;
class GameObject;
class Player;
class RigidBody;

// A thrown knife: a trigger that flies straight at 700 px/s until it is more
// than 550 px from where it was thrown or reaches a projectile wall, a
// no-point wall or a spawn point. It shoves the other player on the way and
// credits its points to its thrower when it is destroyed in play.
class Projectile : public Component, public IRigidBodyObserver, public Checksummed {
public:
    void addState(StateDigest& digest) const override;
    static constexpr float speed = 700.f;
    static constexpr float range = 550.f;

    // direction is a unit vector.
    Projectile(sf::Vector2f origin, sf::Vector2f direction, Handle<Player> thrower);
    // The "proj" object of a throw: a body that never touches the thrower's
    // body (which may be null), then the knife. It still has to be added to
    // the scene.
    static std::unique_ptr<GameObject> createKnife(sf::Vector2f origin, sf::Vector2f direction,
                                                   Handle<Player> thrower, RigidBody* throwerBody);

    // Builds the knife's sprite and its trigger circle.
    void attach(GameObject& owner) override;
    // Places the knife at its origin and sends it off.
    void start() override;
    // Ends the knife once it is out of range.
    void update(sf::Time dt) override;
    void onCollision(Collider& other) override;
    // Credits the points to the thrower, if it still exists, and shows them
    // as a popup while the match screen is current.
    void onDestroyed() override;

    // Where the points popup shows: the hit position, or the knife's own
    // position when it hit nothing.
    sf::Vector2f popupPosition() const;

    // Null once this knife is destroyed.
    Handle<Projectile> handle() const { return lifeline_.handle(); }

    // Set when the knife hits a projectile wall.
    bool stopped = false;
    // The thrower's position at the moment of the throw.
    sf::Vector2f origin;
    sf::Vector2f direction;
    // Null once the thrower is gone (its match scene is being cleared).
    Handle<Player> thrower;
    // The first RigidBody of the knife's object, from start on.
    RigidBody* body = nullptr;
    AnimationComponent* animation = nullptr;
    // Collected from the birds this knife delivered.
    int points = 0;
    // The point value the next bird this knife hits gets.
    int nextHit = 1;
    // Where the points popup is shown; exactly (0, 0) means no hit, and the
    // knife's own position at destruction is used instead.
    sf::Vector2f hitPosition{0.f, 0.f};

private:
    // The position of the knife's first CircleCollider shape.
    sf::Vector2f circlePosition() const;
    // The bird takes its point value (first knife only), this knife's
    // velocity and its credit, and becomes a trigger; taken over from
    // another knife (or none), it loses its pentagram mark.
    void carry(Bird& bird);
    // Pushes the other player along the flight, never beyond the knife's speed.
    void shove(RigidBody& player) const;
    void endAt(sf::Vector2f position);

    // A knife touches a player for several steps; the match hears of it once.
    bool shovedPlayer_ = false;
    Lifeline<Projectile> lifeline_{this};
};
