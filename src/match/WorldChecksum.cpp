#include "match/WorldChecksum.hpp"

#include "match/GameState.hpp"
#include "physics/RigidBody.hpp"
#include "scene/Checksummed.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/StateDigest.hpp"

namespace {

void addObject(StateDigest& digest, const GameObject& object) {
    digest.add(object.name);
    digest.add(object.getPosition());
    digest.add(object.getRotation());
    if (const auto* body = object.getComponent<RigidBody>()) {
        digest.add(body->velocity);
    }
    for (const auto& component : object.components) {
        if (const auto* state = dynamic_cast<const Checksummed*>(component.get())) {
            state->addState(digest);
        }
    }
}

}  // namespace

std::uint64_t WorldChecksum::of(const GameState* match) {
    StateDigest digest;
    if (match != nullptr) {
        digest.add(match->random.state());
        digest.add(match->random.increment());
        digest.add(match->framesLeft);
        digest.add(match->birdSpawnTimer);
        digest.add(match->birdSpawnInterval);
        digest.add(match->birdCounter);
    }
    for (const auto& object : GameObjectManager::instance().objects) {
        if (object->active && !object->toDestroy) {
            addObject(digest, *object);
        }
    }
    return digest.value();
}
