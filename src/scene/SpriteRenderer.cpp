/*
 * Gives a game object a picture: init takes a shared texture from the cache and settles which part
 * of it shows, and draw puts the sprite on the target through the owner's transform. The sprite
 * has no texture until init has run.
 */
#include "scene/SpriteRenderer.hpp"

#include <iostream>

#include "scene/GameObject.hpp"
#include "scene/RenderManager.hpp"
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
    const bool wholePicture = getTexture() == nullptr && getTextureRect() == sf::IntRect();
    // The check above has to come first, because setTexture makes getTexture non-null. Passing
    // false leaves a rectangle that was already chosen alone.
    setTexture(*texture, false);
    if (wholePicture) {
        // The picture's size, also for a stand-in texture without pixels.
        const sf::Vector2u size = TextureCache::instance().pictureSize(*texture);
        setTextureRect(sf::IntRect(0, 0, static_cast<int>(size.x), static_cast<int>(size.y)));
    }
}

void SpriteRenderer::draw(sf::RenderTarget& target) {
    sf::RenderStates states;
    // The sprite applies its own placement first and this owner transform second.
    states.transform = gameObject->drawnTransform(RenderManager::instance().blend);
    target.draw(static_cast<const sf::Sprite&>(*this), states);
}
