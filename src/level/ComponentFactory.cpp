#include "level/ComponentFactory.hpp"

#include <memory>

#include "actors/Player.hpp"
#include "core/InputManager.hpp"
#include "level/BirdWall.hpp"
#include "level/NoPointWall.hpp"
#include "level/NumberParsing.hpp"
#include "level/ProjectileWall.hpp"
#include "level/Spawn.hpp"
#include "level/Wall.hpp"
#include "match/Pentagram.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"
#include "scene/SpriteRenderer.hpp"

namespace {

void buildSpriteRenderer(const MapObject& object, const ObjectGroup&, GameObject& owner) {
    owner.addComponent(std::make_unique<SpriteRenderer>(object));
}

void buildRigidBody(const MapObject& object, const ObjectGroup&, GameObject& owner) {
    owner.addComponent(std::make_unique<RigidBody>(object));
}

// The first player of a match gets joystick 0, the next joystick 1; a pad that is
// not connected leaves the player without controller.
void buildPlayer(const MapObject&, const ObjectGroup&, GameObject& owner) {
    auto player = std::make_unique<Player>();
    player->controller = InputManager::instance().addController();
    owner.addComponent(std::move(player));
}

template <class T>
void buildPlain(const MapObject&, const ObjectGroup&, GameObject& owner) {
    owner.addComponent(std::make_unique<T>());
}

void buildPentagram(const MapObject& object, const ObjectGroup&, GameObject& owner) {
    auto pentagram = std::make_unique<Pentagram>();
    if (auto found = object.properties.find("speed"); found != object.properties.end()) {
        pentagram->speed = static_cast<float>(parseInt(found->second));
    }
    owner.addComponent(std::move(pentagram));
}

}  // namespace

ComponentFactory::ComponentFactory() {
    builders["c_spriteRenderer"] = buildSpriteRenderer;
    builders["c_rigidbody"] = buildRigidBody;
    builders["c_player"] = buildPlayer;
    builders["c_spawn"] = buildPlain<Spawn>;
    builders["c_wall"] = buildPlain<Wall>;
    builders["c_pentagram"] = buildPentagram;
    builders["c_birdWall"] = buildPlain<BirdWall>;
    builders["c_projectileWall"] = buildPlain<ProjectileWall>;
    builders["c_nopointwall"] = buildPlain<NoPointWall>;
}

ComponentBuilder ComponentFactory::find(const std::string& propertyName) const {
    const auto found = builders.find(propertyName);
    return found == builders.end() ? nullptr : found->second;
}
