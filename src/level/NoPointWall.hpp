#pragma once

#include "scene/Component.hpp"

// A wall where knives end and birds score nothing ("c_nopointwall"): a static
// body that ignores the level's own body.
class NoPointWall : public Component {
public:
    // Does nothing when the owner has no RigidBody.
    void start() override;
};
