#pragma once

#include <string>
#include <vector>

#include "sim/Arena.hpp"

struct TileMap;

// The arena a match plays on, read from a level's objects and colliders
// alone: no picture is loaded, so a match can be played where nothing is
// drawn. Bodies are found by name as the level binds its colliders
// ("boundTo"); "map" is the level's own body.
class LevelArena {
public:
    // Throws std::runtime_error, naming the file, when the level cannot be
    // read or lacks what a match needs.
    static sim::Arena read(const std::string& path);
    // name: the level's file, for messages.
    static sim::Arena fromMap(const TileMap& map, const std::string& name);
    // The "c_" properties of the level's objects that a match reads, and
    // "c_wall": a plain wall, as every shape is that says nothing else.
    static const std::vector<std::string>& properties();
};
