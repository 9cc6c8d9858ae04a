/*
 * Configures the RigidBody its owner already has, so the body must be added before start runs.
 */
#include "level/BirdWall.hpp"

#include "physics/CollisionLayers.hpp"
#include "physics/IgnoredLayers.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"

void BirdWall::start() {
    RigidBody* body = gameObject->getComponent<RigidBody>();
    if (body == nullptr) {
        return;
    }
    body->layer = collisionlayer::birdWall;
    ignoreLayer(*body, collisionlayer::map);
    body->isStatic = true;
}
