#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "level/MapObject.hpp"
#include "level/ObjectGroup.hpp"
#include "scene/GameObject.hpp"

// Makes one component for a map object, lets it read the object's further
// properties and adds it to the object's GameObject. No builder uses the group.
using ComponentBuilder = void (*)(const MapObject& object, const ObjectGroup& group,
                                  GameObject& owner);

// The builders a level designer switches on with "c_" properties, by exact,
// case-sensitive property name; only the presence of the property counts.
// It starts with the level's own builders; the program adds those of the
// actors and the match that sit above the level.
class ComponentFactory {
public:
    // Registers the level's own builders.
    ComponentFactory();

    // A builder for a component that reads nothing from its object.
    template <class T>
    static void buildPlain(const MapObject&, const ObjectGroup&, GameObject& owner) {
        owner.addComponent(std::make_unique<T>());
    }

    // The builder for the property name, or null when there is none.
    ComponentBuilder find(const std::string& propertyName) const;

    std::unordered_map<std::string, ComponentBuilder> builders;
};
