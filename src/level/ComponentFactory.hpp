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

// The builders of the level's scenery that a level designer switches on with
// "c_" properties, by exact, case-sensitive property name; only the presence
// of the property counts. The match reads the level's other "c_" properties
// itself (LevelArena).
class ComponentFactory {
public:
    // Registers the scenery's builders.
    ComponentFactory();

    // The builder for the property name, or null when there is none.
    ComponentBuilder find(const std::string& propertyName) const;

    std::unordered_map<std::string, ComponentBuilder> builders;
};
