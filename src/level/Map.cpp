#include "level/Map.hpp"

#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"

void Map::start() {
    // A level whose "map" got no collider has no body to configure.
    RigidBody* body = gameObject->getComponent<RigidBody>();
    if (body == nullptr) {
        return;
    }
    body->isStatic = true;
    body->layer = 0;
}
