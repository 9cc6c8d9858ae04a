#include "scene/SpriteRenderer.hpp"

#include <SFML/Graphics/Image.hpp>
#include <charconv>
#include <iostream>

#include "scene/GameObject.hpp"
#include "scene/RenderManager.hpp"

namespace {

const std::string assetDirectory = "../assets/";
// Pixels of exactly this colour are see-through in every picture of the game.
const sf::Color keyColour(255, 128, 255, 255);

// The draw layer a map sprite asks for, or layer 0 with a line on standard
// error when the value is not a whole number from 0 to 99.
int mapLayer(const std::string& value) {
    int layer = -1;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, layer);
    if (error != std::errc() || stop != end || layer < 0 || layer >= RenderManager::layerCount) {
        std::cerr << "Sprite layer is not a number from 0 to 99, using 0: \"" << value << "\"\n";
        return 0;
    }
    return layer;
}

}  // namespace

SpriteRenderer::SpriteRenderer(std::string filename) : filename(std::move(filename)) {}

SpriteRenderer::SpriteRenderer(const MapObject& object) {
    if (auto found = object.properties.find("filename"); found != object.properties.end()) {
        filename = found->second;
    }
    if (auto found = object.properties.find("layer"); found != object.properties.end()) {
        layer = mapLayer(found->second);
    }
}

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
