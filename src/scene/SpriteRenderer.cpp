#include "scene/SpriteRenderer.hpp"

#include <SFML/Graphics/Image.hpp>
#include <iostream>

#include "scene/GameObject.hpp"

namespace {

const std::string assetDirectory = "../assets/";
// Pixels of exactly this colour are see-through in every picture of the game.
const sf::Color keyColour(255, 128, 255, 255);

}  // namespace

SpriteRenderer::SpriteRenderer(std::string filename) : filename(std::move(filename)) {}

void SpriteRenderer::init() {
    sf::Image image;
    if (!image.loadFromFile(assetDirectory + filename)) {
        std::cerr << "Image could not be loaded!";
    }
    image.createMaskFromColor(keyColour, 0);
    if (!texture.loadFromImage(image)) {
        std::cerr << "Texture could not be loaded!";
    }
    // Keeps a texture rectangle the creator chose before joining.
    setTexture(texture, false);
}

void SpriteRenderer::draw(sf::RenderTarget& target) {
    sf::RenderStates states;
    states.transform = gameObject->getTransform();
    target.draw(static_cast<const sf::Sprite&>(*this), states);
}
