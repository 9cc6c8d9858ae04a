#include "scene/TextureCache.hpp"

#include <SFML/Graphics/Image.hpp>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

#include "scene/AssetFolder.hpp"
#include "scene/ContentFile.hpp"
#include "scene/LibraryErrors.hpp"

namespace {

// Pixels of exactly this colour are see-through in every picture of the game.
const sf::Color keyColour(255, 128, 255, 255);

constexpr unsigned int checkerSize = 16;
constexpr unsigned int checkerCell = 8;

// The width and height in a PNG file's header; nothing for a file that
// cannot be read or does not start as a PNG with a nonzero size.
std::optional<sf::Vector2u> pngSize(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<unsigned char, 24> header{};
    // A file shorter than 24 bytes fails here. The 24 are the signature (8), the chunk's length
    // (4) and type (4), then the width (4) and height (4).
    if (!file.read(reinterpret_cast<char*>(header.data()), header.size())) {
        return std::nullopt;
    }
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG numbers have their highest byte first: 00 00 01 40 gives 320. Each byte is widened
    // before shifting, so a high byte of 128 or more does not overflow an int.
    const auto word = [&header](std::size_t at) {
        return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 |
               std::uint32_t{header[at + 2]} << 8 | std::uint32_t{header[at + 3]};
    };
    // The first chunk, IHDR, is 13 bytes long and starts with the width and height.
    if (std::memcmp(header.data(), signature, sizeof signature) != 0 || word(8) != 13 ||
        std::memcmp(header.data() + 12, "IHDR", 4) != 0 || word(16) == 0 || word(20) == 0) {
        return std::nullopt;
    }
    return sf::Vector2u(word(16), word(20));
}

std::unique_ptr<sf::Texture> load(const std::string& path) {
    sf::Image image;
    const std::string fault = TextureCache::loadPicture(path, image);
    if (!fault.empty()) {
        std::cerr << "Picture could not be loaded: " << path << " " << fault
                  << "; it shows the placeholder" << std::endl;
        return nullptr;
    }
    // The colour has to be masked while the pixels are still in the image, as the texture is made
    // from them.
    image.createMaskFromColor(keyColour, 0);
    // Has to live until reason() is read below, so that it holds what loadFromImage wrote.
    LibraryErrors libraryErrors;
    auto texture = std::make_unique<sf::Texture>();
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
    if (found != textures_.end()) {
        // A null entry records an earlier failure, so the placeholder comes back without touching
        // the file.
        return found->second ? *found->second : placeholder();
    }
    const std::string path = AssetFolder::path(filename);
    // Stays empty both when pixels are needed and when the header could not be read; either way
    // the full load below runs.
    std::optional<sf::Vector2u> size;
    if (!pixelsNeeded_) {
        // Anything but a PNG is loaded whole, and reported as usual when it fails.
        size = pngSize(path);
    }
    if (size) {
        found = textures_.emplace(filename, std::make_unique<sf::Texture>()).first;
        // The address is a sound key because the unique_ptr keeps the texture in place while the
        // map grows.
        standInSizes_[found->second.get()] = *size;
    } else {
        found = textures_.emplace(filename, load(path)).first;
    }
    return found->second ? *found->second : placeholder();
}

const sf::Texture& TextureCache::getSmooth(const std::string& filename) {
    const sf::Texture& texture = get(filename);
    // Looked up again because get returns a const reference, and because a null entry means the
    // placeholder, which must not be altered here. Smoothing is set on the shared texture, so it
    // also shows in sprites that got this picture through get.
    const auto found = textures_.find(filename);
    if (found != textures_.end() && found->second) {
        found->second->setSmooth(true);
    }
    return texture;
}

sf::Vector2u TextureCache::pictureSize(const sf::Texture& texture) const {
    const auto standIn = standInSizes_.find(&texture);
    return standIn != standInSizes_.end() ? standIn->second : texture.getSize();
}

void TextureCache::clear() {
    // Both maps go together: a size left behind could be taken for that of a later texture at the
    // same address.
    standInSizes_.clear();
    textures_.clear();
}

std::string TextureCache::loadPicture(const std::string& path, sf::Image& image) {
    const std::string fault = ContentFile::fault(path, "picture");
    if (!fault.empty()) {
        return fault;
    }
    const LibraryErrors libraryErrors;
    if (!image.loadFromFile(path)) {
        return "is not a picture (or is cut short)";
    }
    return "";
}

// Decodes the whole picture and throws it away, so it finds the same faults as a real load.
std::string TextureCache::pictureFault(const std::string& path) {
    sf::Image image;
    return loadPicture(path, image);
}

const sf::Texture& TextureCache::placeholder() {
    static const sf::Texture checker = [] {
        sf::Image image;
        image.create(checkerSize, checkerSize, sf::Color::Black);
        for (unsigned int y = 0; y < checkerSize; ++y) {
            for (unsigned int x = 0; x < checkerSize; ++x) {
                // Cell (0,0) sums to 0 and is magenta, pixel (8,0) sums to 1 and stays black,
                // pixel (8,8) sums to 2 and is magenta again.
                if ((x / checkerCell + y / checkerCell) % 2 == 0) {
                    image.setPixel(x, y, sf::Color::Magenta);
                }
            }
        }
        sf::Texture texture;
        texture.loadFromImage(image);
        // Without repeating, a rectangle larger than 16 pixels would smear the edge pixels instead
        // of continuing the checker.
        texture.setRepeated(true);
        return texture;
    }();
    return checker;
}
