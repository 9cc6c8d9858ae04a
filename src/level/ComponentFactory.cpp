/*
 * Keeps a table from property name to the plain function that builds its component; a lookup only
 * hands back that function, and the caller runs it on the object and its owner.
 */
#include "level/ComponentFactory.hpp"

#include <memory>

#include "level/MapComponentReader.hpp"
#include "scene/GameObject.hpp"
#include "scene/SpriteRenderer.hpp"

namespace {

void buildSpriteRenderer(const MapObject& object, const ObjectGroup&, GameObject& owner) {
    if (auto sprite = MapComponentReader::spriteRenderer(object)) {
        owner.addComponent(std::move(sprite));
    }
}

}  // namespace

ComponentFactory::ComponentFactory() {
    builders["c_spriteRenderer"] = buildSpriteRenderer;
}

ComponentBuilder ComponentFactory::find(const std::string& propertyName) const {
    const auto found = builders.find(propertyName);
    return found == builders.end() ? nullptr : found->second;
}
