#pragma once

#include <SFML/System/Vector2.hpp>

#include "scene/Component.hpp"

// The component of the level's "map" object: the map's size and the room its
// layers' offsets take, for whoever draws the whole of it.
class Map : public Component {
public:
    // The map's size in its own, unscaled pixels.
    sf::Vector2f mapSize{0.f, 0.f};
    // Room that layer offsets take beyond the map's top-left and bottom-right edges, in map
    // pixels; Tiled's pictures of the map make room for it.
    sf::Vector2f marginTopLeft{0.f, 0.f};
    sf::Vector2f marginBottomRight{0.f, 0.f};
};
