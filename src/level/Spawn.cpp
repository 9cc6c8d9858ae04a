/*
 * Makes the owner's body static when the component starts.
 */
#include "level/Spawn.hpp"

#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"

void Spawn::start() {
    if (RigidBody* body = gameObject->getComponent<RigidBody>()) {
        body->isStatic = true;
    }
}
