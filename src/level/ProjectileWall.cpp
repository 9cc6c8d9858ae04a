/*
 * Makes the owner's body static and has it ignore the bird wall layer, once the component starts.
 */
#include "level/ProjectileWall.hpp"

#include "physics/CollisionLayers.hpp"
#include "physics/IgnoredLayers.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"

void ProjectileWall::start() {
    RigidBody* body = gameObject->getComponent<RigidBody>();
    if (body == nullptr) {
        return;
    }
    body->isStatic = true;
    ignoreLayer(*body, collisionlayer::birdWall);
}
