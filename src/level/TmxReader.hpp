#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "level/TileMap.hpp"

// A level file that breaks the accepted TMX format. The message names the element, the
// attribute or value at fault and the layer, tileset, object group or object it belongs to.
class TmxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Largest number of cells (width x height) a tile layer may have; the biggest levels made
// with Tiled stay far below it, and it keeps one layer's data at 16 MB.
constexpr long long kMaxLayerCells = 4'000'000;

// Deepest element nesting accepted. The XML parser recurses once per nested element, so a
// file nested thousands deep would otherwise exhaust the stack.
constexpr int kMaxElementDepth = 200;

// Reads a TMX level from zero-terminated text; the text is modified while parsing and may be
// released once the call returns. Tileset files (".tsx") are read from mapFolder (the working
// directory when empty). Throws rapidxml::parse_error for malformed XML and TmxError for
// anything else the game cannot use. What it reads differently from what the file says is
// listed in the map's notes.
std::unique_ptr<TileMap> parseTileMap(char* text, const std::string& mapFolder = "");
