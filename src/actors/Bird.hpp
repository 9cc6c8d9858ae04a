#pragma once

#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>

#include "core/Pcg32.hpp"
#include "physics/IRigidBodyObserver.hpp"
#include "scene/Checksummed.hpp"
#include "scene/Component.hpp"
#include "scene/Lifeline.hpp"

struct Animation;
class AnimationComponent;
class CircleCollider;
class GameObject;
class Player;
class Projectile;
class RigidBody;

// A bat. A free bird wanders between random points and chases a player who
// comes within 130 px. A knife that touches it carries it along as a trigger;
// carried into a "Bird Wall" it splatters and scores for the knife, three
// times over when the pentagram was the last thing it touched.
class Bird : public Component, public IRigidBodyObserver, public Checksummed {
public:
    void addState(StateDigest& digest) const override;
    static constexpr float flyingSpeed = 150.f;
    // A chasing bird stands still this close to its prey.
    static constexpr float defaultArriveRadius = 30.f;
    // A player nearer than this is chased.
    static constexpr float chaseDistance = 130.f;
    // Both coordinates of a wander target this close count as reached.
    static constexpr float wanderReach = 5.f;
    // Seconds before a wandering bird picks a new target anyway.
    static constexpr float wanderTimeout = 10.f;
    // A hit bird this far from its knife's origin is gone.
    static constexpr float hitRange = 550.f;
    static constexpr int pentagramFactor = 3;
    static constexpr float splatterSeconds = 1.f;
    static constexpr float inverseMass = 400.f;

    // The seed of the bird's own generator, drawn by the match that spawns it.
    explicit Bird(std::uint32_t seed = 0);
    ~Bird() override;
    Bird(const Bird&) = delete;
    Bird& operator=(const Bird&) = delete;

    // Adds the bat, the blood splatter, the circle and the shadow.
    void attach(GameObject& owner) override;
    // Places the bird at the centre of the level and picks its first target.
    void start() override;
    void update(sf::Time dt) override;
    // Sets the velocity toward the target unless a knife carries the bird.
    void fixedUpdate(sf::Time step) override;
    void onCollision(Collider& other) override;
    bool keepsColliders() const override { return true; }

    // A new random target inside x 200 to 1719, y 200 to 879, from the
    // bird's own generator.
    void pickTarget();

    // The number of Bird components in existence, to tell that none outlives
    // its match; the match counts its own birds.
    static int liveCount;

    bool chasing = false;
    // Set by a knife.
    bool hit = false;
    // The other object of the latest collision notification, other than the
    // carrying knife, was the shown pentagram.
    bool inPentagram = false;
    // Seconds since the last random target while wandering.
    float wanderTimer = 0.f;
    // Delivered to a "Bird Wall".
    bool scored = false;
    float arriveRadius = defaultArriveRadius;
    // Draws the wander targets.
    Pcg32 random;
    sf::Vector2f target{0.f, 0.f};
    // Target minus position, from the last update.
    sf::Vector2f direction{0.f, 0.f};
    // The chased player's object; players live as long as the match scene.
    GameObject* prey = nullptr;
    AnimationComponent* animation = nullptr;
    AnimationComponent* splatter = nullptr;
    RigidBody* body = nullptr;
    // The bird's own circle, from start on.
    CircleCollider* circle = nullptr;
    // Set by the knife that hits the bird first.
    int points = 1;
    // Where the knife that hit the bird was thrown from.
    sf::Vector2f throwOrigin{0.f, 0.f};
    // The knife that hit the bird most recently; null once that knife is gone.
    Handle<Projectile> knife;
    // That knife's thrower, credited directly when the bird is delivered
    // after its knife was destroyed.
    Handle<Player> thrower;

private:
    // True when the object is the knife carrying this bird.
    bool carrier(const GameObject& touched) const;
    void faceDirection();
    void lookForPrey();
    void deliver();
    void credit();
    void scheduleRemoval();

    // The walk animation last asked for and found: asked again while it is
    // still the running one, playing it would change nothing.
    const char* facing_ = nullptr;
    const Animation* facingAnimation_ = nullptr;
};
