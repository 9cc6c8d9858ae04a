#pragma once

#include "scene/Component.hpp"

// The wall birds are delivered into ("c_birdWall"): a static body on the bird
// wall layer that lets the level's own body through.
class BirdWall : public Component {
public:
    // Does nothing when the owner has no RigidBody.
    void start() override;
};
