#include "scene/LayerRenderer.hpp"

#include <algorithm>

void LayerRenderer::draw(sf::RenderTarget& target) {
    const sf::RenderStates states(transform.getTransform());
    for (const sf::Sprite& tile : tiles) {
        target.draw(tile, states);
    }
}

void LayerRenderer::keepTexture(std::shared_ptr<const sf::Texture> texture) {
    if (std::find(textures.begin(), textures.end(), texture) == textures.end()) {
        textures.push_back(std::move(texture));
    }
}
