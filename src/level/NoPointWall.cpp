/*
 * Makes the owner's body static and has it ignore the map layer, once the component starts.
 */
#include "level/NoPointWall.hpp"

#include "physics/CollisionLayers.hpp"
#include "physics/IgnoredLayers.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"

void NoPointWall::start() {
    RigidBody* body = gameObject->getComponent<RigidBody>();
    if (body == nullptr) {
        return;
    }
    ignoreLayer(*body, collisionlayer::map);
    body->isStatic = true;
}
