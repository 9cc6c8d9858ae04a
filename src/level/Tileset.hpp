#pragma once

#include <SFML/Graphics/Color.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One frame of an animated tile: another tile of the same tileset, shown for a while.
struct TileFrame {
    int tileId = 0;  // counted from 0 within the tileset
    int durationMs = 0;
};

struct Tileset {
    int firstGid = 0;
    std::string name;
    int tileWidth = 0;  // in pixels; the size of every tile cut from the image
    int tileHeight = 0;
    int margin = 0;     // pixels skipped at the image's top and left edges before the first tile
    int spacing = 0;    // pixels between neighbouring tiles in the image
    int columns = 0;    // as Tiled saved it; 0 when absent. Cutting goes by the image's own width
    int tileCount = 0;  // as Tiled saved it; 0 when absent
    // Relative to the asset folder (an external tileset's own folder is prefixed); empty for a
    // tileset without image.
    std::string imageSource;
    // The image's colour that Tiled shows as transparent ("trans"); absent when none.
    std::optional<sf::Color> transparentColor;
    // The tileset file it came from, as the map names it; empty for a tileset inside the map.
    std::string source;
    // Animated tiles by their id within the tileset.
    std::map<int, std::vector<TileFrame>> animations;
};
