#pragma once

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <memory>
#include <vector>

#include "scene/RenderComponent.hpp"

// One tile layer of the map: ready-made tile sprites drawn in the order they
// were added. The tiles are placed in window pixels, so the owner's transform
// is not applied; their textures belong to the map loader, and the renderer
// shares them so that a later load replacing them cannot pull them away.
class LayerRenderer : public RenderComponent {
public:
    void draw(sf::RenderTarget& target) override;

    // Holds the texture as long as the renderer lives; once per texture.
    void keepTexture(std::shared_ptr<const sf::Texture> texture);

    std::vector<sf::Sprite> tiles;
    // Left at identity: it, not the owner's transform, places the tiles.
    sf::Transformable transform;
    std::vector<std::shared_ptr<const sf::Texture>> textures;
};
