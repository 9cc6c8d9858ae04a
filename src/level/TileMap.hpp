#pragma once

#include <SFML/System/Vector2.hpp>
#include <string>
#include <vector>

#include "level/ObjectGroup.hpp"
#include "level/TileLayer.hpp"
#include "level/Tileset.hpp"

// A level as read from a TMX file; lists keep document order.
struct TileMap {
    int width = 0;       // in tiles
    int height = 0;      // in tiles
    int tileWidth = 0;   // in pixels; also the cell size cut from every tileset
    int tileHeight = 0;  // in pixels
    std::vector<Tileset> tilesets;
    std::vector<TileLayer> layers;
    std::vector<ObjectGroup> objectGroups;
    // Room that the offsets of all layers (tile, object and image layers, hidden or not) take
    // beyond the map's edges, in whole pixels, as Tiled computes it.
    sf::Vector2f marginTopLeft;
    sf::Vector2f marginBottomRight;
    // What the reader accepted but read differently from what the file says (a number out of
    // range or not a whole number, short layer data); each names the element and attribute.
    std::vector<std::string> notes;
};
