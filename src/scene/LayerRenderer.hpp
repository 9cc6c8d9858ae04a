#pragma once

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <vector>

#include "scene/RenderComponent.hpp"

// One tile layer of the map: ready-made tile sprites drawn in the order they
// were added. The tiles are placed in window pixels, so the owner's transform
// is not applied; their textures belong to the map loader.
class LayerRenderer : public RenderComponent {
public:
    void draw(sf::RenderTarget& target) override;

    std::vector<sf::Sprite> tiles;
    // Left at identity: it, not the owner's transform, places the tiles.
    sf::Transformable transform;
};
