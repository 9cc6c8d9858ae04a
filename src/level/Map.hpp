#pragma once

#include <SFML/System/Vector2.hpp>

#include "scene/Component.hpp"

// The component of the level's "map" object, which carries the level's static
// colliders: it makes their body an immovable wall on collision layer 0.
class Map : public Component {
public:
    void start() override;

    // The map's size in its own, unscaled pixels.
    sf::Vector2f mapSize{0.f, 0.f};
    // Room that layer offsets take beyond the map's top-left and bottom-right edges, in map
    // pixels; Tiled's pictures of the map make room for it.
    sf::Vector2f marginTopLeft{0.f, 0.f};
    sf::Vector2f marginBottomRight{0.f, 0.f};
};
