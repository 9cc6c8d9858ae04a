#include "level/ComponentFactory.hpp"

#include <memory>

#include "level/NumberParsing.hpp"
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
    builders["c_pentagram"] = buildPentagram;
}

ComponentBuilder ComponentFactory::find(const std::string& propertyName) const {
    const auto found = builders.find(propertyName);
    return found == builders.end() ? nullptr : found->second;
}
