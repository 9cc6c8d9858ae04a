#pragma once

#include <SFML/Graphics/Shape.hpp>
#include <SFML/System/Vector2.hpp>

#include "physics/CollisionInfo.hpp"
#include "scene/RenderComponent.hpp"

class RigidBody;

// The shape of a GameObject for the physics. Registered with the
// PhysicsManager from its init until its destruction, whatever its enabled
// flag; it follows its owner in every frame and every physics step and sits
// in a draw layer to show its outline when drawDebug is set.
class Collider : public RenderComponent {
public:
    // The draw layer every creator puts colliders in.
    static constexpr int debugLayer = 11;

    ~Collider() override;

    // Adds a default RigidBody when the owner has none flagged.
    void attach(GameObject& owner) override;
    void init() override;
    // The shape follows the owner.
    void update(sf::Time dt) override;
    // Puts the shape at the owner's position plus the offset.
    void followOwner();
    void draw(sf::RenderTarget& target) override;

    // True when the shapes overlap; the info then holds the unit normal
    // pointing from this collider toward the other and the depth in pixels.
    // Boxes, circles and polygons all take the same shape tests; false when
    // either side is of another kind.
    virtual bool testCollision(Collider& other, CollisionInfo& info);

    // Shape position relative to the owner's position.
    sf::Vector2f offset{0.f, 0.f};
    // The owner's first RigidBody, from start on.
    RigidBody* body = nullptr;
    bool drawDebug = false;
    // Solid when true; a trigger that only notifies when false.
    bool hasPhysics = true;

protected:
    // The shape that holds the geometry and draws the outline.
    virtual sf::Shape& shape() = 0;

    // The start steps every class shares.
    void findBody();
    void takeOffsetFromOwner();

private:
    bool registered_ = false;
};
