/*
 * Maps property names to functions that each build a component and hand it to the owner. A caller
 * gets the function from find and runs it itself. Sprites and bodies are read from the object's
 * properties by MapComponentReader; the other components registered here are default-constructed.
 */
#include "level/ComponentFactory.hpp"

#include <memory>

#include "level/BirdWall.hpp"
#include "level/MapComponentReader.hpp"
#include "level/NoPointWall.hpp"
#include "level/ProjectileWall.hpp"
#include "level/Spawn.hpp"
#include "level/Wall.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"
#include "scene/SpriteRenderer.hpp"

namespace {

void buildSpriteRenderer(const MapObject& object, const ObjectGroup&, GameObject& owner) {
    // The reader returns null when the object names no file; the owner then gets no sprite.
    if (auto sprite = MapComponentReader::spriteRenderer(object)) {
        owner.addComponent(std::move(sprite));
    }
}

void buildRigidBody(const MapObject& object, const ObjectGroup&, GameObject& owner) {
    owner.addComponent(MapComponentReader::rigidBody(object));
}

}  // namespace

ComponentFactory::ComponentFactory() {
    builders["c_spriteRenderer"] = buildSpriteRenderer;
    builders["c_rigidbody"] = buildRigidBody;
    builders["c_spawn"] = buildPlain<Spawn>;
    builders["c_wall"] = buildPlain<Wall>;
    builders["c_birdWall"] = buildPlain<BirdWall>;
    builders["c_projectileWall"] = buildPlain<ProjectileWall>;
    builders["c_nopointwall"] = buildPlain<NoPointWall>;
}

ComponentBuilder ComponentFactory::find(const std::string& propertyName) const {
    // Looking up with find keeps unknown names out of the table.
    const auto found = builders.find(propertyName);
    return found == builders.end() ? nullptr : found->second;
}
