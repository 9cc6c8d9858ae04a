#pragma once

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
};
