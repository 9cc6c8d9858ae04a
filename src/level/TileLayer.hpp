#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>
#include <string>
#include <vector>

#include "level/MapProperty.hpp"

struct TileLayer {
    std::string name;
    int width = 0;   // in tiles
    int height = 0;  // in tiles
    // width * height global tile numbers, row-major; 0 is an empty cell.
    std::vector<int> data;
    std::vector<MapProperty> properties;
    // As Tiled draws the layer, with those of the groups around it already applied: hidden
    // when it or a group is hidden, opacities and tints multiplied, offsets added.
    bool visible = true;
    float opacity = 1.f;
    sf::Vector2f offset;  // in map pixels
    sf::Color tint = sf::Color::White;
    // The names of the groups around it, outermost first.
    std::vector<std::string> groups;
};
