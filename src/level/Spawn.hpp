#pragma once

#include "scene/Component.hpp"

// A spawn point ("c_spawn"): a static body that knives and birds look for on
// what they touched. There is no registry of spawn points.
class Spawn : public Component {
public:
    // Does nothing when the owner has no RigidBody.
    void start() override;
};
