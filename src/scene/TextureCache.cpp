#include "scene/TextureCache.hpp"

#include <SFML/Graphics/Image.hpp>
#include <iostream>

#include "scene/AssetFolder.hpp"
#include "scene/LibraryErrors.hpp"

namespace {

// Pixels of exactly this colour are see-through in every picture of the game.
const sf::Color keyColour(255, 128, 255, 255);

constexpr unsigned int checkerSize = 16;
constexpr unsigned int checkerCell = 8;

std::unique_ptr<sf::Texture> load(const std::string& path) {
    LibraryErrors libraryErrors;
    sf::Image image;
    auto texture = std::make_unique<sf::Texture>();
    if (!image.loadFromFile(path)) {
        std::cerr << "Picture could not be loaded: " << path << " (" << libraryErrors.reason()
                  << ")" << std::endl;
        return nullptr;
    }
    image.createMaskFromColor(keyColour, 0);
    if (!texture->loadFromImage(image)) {
        std::cerr << "Picture could not be made a texture: " << path << " ("
                  << libraryErrors.reason() << ")" << std::endl;
        return nullptr;
    }
    return texture;
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

const sf::Texture& TextureCache::get(const std::string& filename) {
    auto found = textures_.find(filename);
    if (found == textures_.end()) {
        found = textures_.emplace(filename, load(AssetFolder::path(filename))).first;
    }
    return found->second ? *found->second : placeholder();
}

const sf::Texture& TextureCache::placeholder() {
    static const sf::Texture checker = [] {
        sf::Image image;
        image.create(checkerSize, checkerSize, sf::Color::Black);
        for (unsigned int y = 0; y < checkerSize; ++y) {
            for (unsigned int x = 0; x < checkerSize; ++x) {
                if ((x / checkerCell + y / checkerCell) % 2 == 0) {
                    image.setPixel(x, y, sf::Color::Magenta);
                }
            }
        }
        sf::Texture texture;
        texture.loadFromImage(image);
        texture.setRepeated(true);
        return texture;
    }();
    return checker;
}
