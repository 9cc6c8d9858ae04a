#pragma once

#include <string>

// One custom property of a tile layer.
struct MapProperty {
    std::string name;
    std::string value;
};
