#pragma once

#include <string>

struct Tileset {
    int firstGid = 0;
    std::string name;   // also the key of the tileset's texture while the level loads
    int tileWidth = 0;  // in pixels; the size of every tile cut from the image
    int tileHeight = 0;
    int margin = 0;     // pixels skipped at the image's top and left edges before the first tile
    int spacing = 0;    // pixels between neighbouring tiles in the image
    int columns = 0;    // as Tiled saved it; 0 when absent. Cutting goes by the image's own width
    int tileCount = 0;  // as Tiled saved it; 0 when absent
    std::string imageSource;  // relative to the asset folder; empty for a tileset without image
};
