#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>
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
    // The picture as get() gives it, filtered smoothly: for pictures drawn
    // larger or smaller than they are, such as the controls beside text.
    const sf::Texture& getSmooth(const std::string& filename);
    // A magenta and black checker that tiles any texture rectangle, so a
    // missing picture still shows where its object is.
    static const sf::Texture& placeholder();
    bool isPlaceholder(const sf::Texture& texture) const { return &texture == &placeholder(); }

    // A run that never draws (a headless tool) needs the pictures' sizes but
    // not their pixels: without pixels a PNG picture is only read up to its
    // size and gets an empty texture that stands for it. Applies to the
    // pictures loaded from then on.
    void setPixelsNeeded(bool needed) { pixelsNeeded_ = needed; }
    // The size of the picture the texture shows: its own, or for a stand-in
    // the picture's.
    sf::Vector2u pictureSize(const sf::Texture& texture) const;

    // Why the file cannot be shown as a picture: ContentFile's reasons or "is not a picture
    // (or is cut short)"; empty when it can, and then image holds it. The library's own messages
    // are kept back.
    static std::string loadPicture(const std::string& path, sf::Image& image);
    static std::string pictureFault(const std::string& path);

    // Forgets every picture (tests).
    void clear();

private:
    TextureCache() = default;

    // Null for a picture that could not be loaded.
    std::map<std::string, std::unique_ptr<sf::Texture>> textures_;
    std::map<const sf::Texture*, sf::Vector2u> standInSizes_;
    bool pixelsNeeded_ = true;
};
