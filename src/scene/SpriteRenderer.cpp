#include "scene/SpriteRenderer.hpp"

#include <iostream>

#include "scene/GameObject.hpp"
#include "scene/TextureCache.hpp"

SpriteRenderer::SpriteRenderer(std::string filename) : filename(std::move(filename)) {}

void SpriteRenderer::init() {
    if (filename.empty()) {
        std::cerr << "A sprite of \"" << gameObject->name
                  << "\" has no picture file name; it shows the placeholder" << std::endl;
        texture = &TextureCache::placeholder();
    } else {
        texture = &TextureCache::instance().get(filename);
    }
    // Keeps a texture rectangle the creator chose before joining.
    setTexture(*texture, false);
}

void SpriteRenderer::draw(sf::RenderTarget& target) {
    sf::RenderStates states;
    states.transform = gameObject->getTransform();
    target.draw(static_cast<const sf::Sprite&>(*this), states);
}
