#pragma once

#include <SFML/Graphics/Font.hpp>
#include <string>

namespace ui {

// The one font of every widget, DejaVu Sans, loaded on first use. When it
// cannot be loaded this says so once on standard error and widgets draw no text.
class DefaultFont {
public:
    static constexpr const char* standardPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Null when the font could not be loaded.
    static const sf::Font* get();
    // Points at another file and forgets what was loaded (tests).
    static void usePath(const std::string& path);
};

}  // namespace ui
