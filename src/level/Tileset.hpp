#pragma once

#include <string>

struct Tileset {
    int firstGid = 0;
    std::string name;  // also the key of the tileset's texture while the level loads
    int tileWidth = 0;
    int tileHeight = 0;
    std::string imageSource;  // relative to the asset folder; empty for a tileset without image
};
