#pragma once

#include <SFML/Graphics/Font.hpp>
#include <string>

namespace ui {

// The one font of every widget, DejaVu Sans, shipped with the game's content
// and loaded on first use. When it cannot be loaded this says so once on
// standard error and widgets draw no text.
class DefaultFont {
public:
    // The font file in the asset folder.
    static std::string standardPath();

    // Null when the font could not be loaded.
    static const sf::Font* get();
    // Points at another file, or back at the standard one when empty, and
    // forgets what was loaded (tests).
    static void usePath(const std::string& path);
};

}  // namespace ui
