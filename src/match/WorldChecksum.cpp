/*
 * Feeds the match's random generator, clock and spawn values, and then the live objects, into one
 * digest and returns its value. The objects go in the order the manager holds them, each with its
 * pose, its body if it has one, its colliders and whatever its Checksummed components add
 * themselves.
 */
#include "match/WorldChecksum.hpp"

#include "match/GameState.hpp"
#include "physics/Collider.hpp"
#include "physics/RigidBody.hpp"
#include "scene/Checksummed.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/StateDigest.hpp"

namespace {

// What decides whom a body meets: whether it takes part, how, and what it ignores.
void addBody(StateDigest& digest, const RigidBody& body) {
    digest.add(body.velocity);
    digest.add(body.enabled);
    digest.add(body.isStatic);
    digest.add(body.layer);
    // The count goes in before the entries, so that two lists in a row cannot be mistaken for each
    // other: layers 1, 2 with body 3 differ from layer 1 with bodies 2, 3.
    digest.add(static_cast<int>(body.ignoredLayers.size()));
    for (int layer : body.ignoredLayers) {
        digest.add(layer);
    }
    digest.add(static_cast<int>(body.ignoredBodies.size()));
    for (const RigidBody* other : body.ignoredBodies) {
        // The id stands for the body, as a pointer's value differs from run to run; -1 marks a
        // body without an object.
        digest.add(other != nullptr && other->gameObject != nullptr ? other->gameObject->id : -1);
    }
}

void addObject(StateDigest& digest, const GameObject& object) {
    digest.add(object.id);
    digest.add(object.name);
    digest.add(object.getPosition());
    digest.add(object.getRotation());
    if (const auto* body = object.getComponent<RigidBody>()) {
        addBody(digest, *body);
    }
    for (const auto& component : object.components) {
        if (const auto* collider = dynamic_cast<const Collider*>(component.get())) {
            digest.add(collider->enabled);
            digest.add(collider->hasPhysics);
        }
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
        digest.add(match->liveBirds());
    }
    for (const auto& object : GameObjectManager::instance().objects) {
        // Objects switched off or waiting to be destroyed are left out.
        if (object->active && !object->toDestroy) {
            addObject(digest, *object);
        }
    }
    return digest.value();
}
