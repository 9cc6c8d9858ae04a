#pragma once

#include "scene/Component.hpp"

// Stops knives ("c_projectileWall"): a static body on its own layer that
// ignores the bird walls.
class ProjectileWall : public Component {
public:
    // Does nothing when the owner has no RigidBody.
    void start() override;
};
