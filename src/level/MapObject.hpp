#pragma once

#include <SFML/System/Vector2.hpp>
#include <map>
#include <string>
#include <vector>

// One object of an object group, in the map's own pixels.
struct MapObject {
    int id = 0;  // Tiled's object id; 0 when the file has none
    std::string name;
    std::string type;  // "circle", "box" or "polygon" for collider objects
    int gid = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Ordered by name: this is the order in which the object's components are built.
    std::map<std::string, std::string> properties;
    // Whether the object has a "polygon" element; its outline relative to (x, y).
    bool hasPolygon = false;
    std::vector<sf::Vector2f> points;
};
