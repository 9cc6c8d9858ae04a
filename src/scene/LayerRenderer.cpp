#include "scene/LayerRenderer.hpp"

void LayerRenderer::draw(sf::RenderTarget& target) {
    const sf::RenderStates states(transform.getTransform());
    for (const sf::Sprite& tile : tiles) {
        target.draw(tile, states);
    }
}
