#pragma once

#include <SFML/Graphics/Color.hpp>
#include <optional>
#include <string>
#include <vector>

#include "level/MapObject.hpp"

struct ObjectGroup {
    std::string name;  // "Colliders" gives bodies their shapes
    bool visible = true;
    std::optional<sf::Color> color;  // absent when the group has no "color" attribute
    std::vector<MapObject> objects;
};
