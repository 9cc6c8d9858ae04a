#pragma once

#include <SFML/Graphics/Texture.hpp>
#include <map>
#include <memory>
#include <string>

// The pictures of the scene, each loaded once from the asset folder and
// shared by every sprite that shows it. A picture that cannot be loaded is
// reported once, naming its file, and shown as the placeholder instead.
class TextureCache {
public:
    static TextureCache& instance();

    // The picture with the key colour made see-through, or the placeholder.
    const sf::Texture& get(const std::string& filename);
    // A magenta and black checker that tiles any texture rectangle, so a
    // missing picture still shows where its object is.
    static const sf::Texture& placeholder();
    bool isPlaceholder(const sf::Texture& texture) const { return &texture == &placeholder(); }
    // Forgets every picture (tests).
    void clear() { textures_.clear(); }

private:
    TextureCache() = default;

    // Null for a picture that could not be loaded.
    std::map<std::string, std::unique_ptr<sf::Texture>> textures_;
};
