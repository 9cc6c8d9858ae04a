#pragma once

#include <SFML/Graphics/Font.hpp>
#include <string>

namespace ui {

// The one font of every widget, DejaVu Sans, shipped with the game's content
// and loaded on first use. The game requires it at start; elsewhere (tools,
// tests), when it cannot be loaded this says so once on standard error and
// widgets draw no text.
class DefaultFont {
public:
    // The font file in the asset folder.
    static std::string standardPath();

    // Null when the font could not be loaded.
    static const sf::Font* get();
    // Loads the font now; throws std::runtime_error naming the file and why it cannot be
    // loaded: a game without text cannot be played.
    static void require();
    // Points at another file, or back at the standard one when empty, and
    // forgets what was loaded (tests).
    static void usePath(const std::string& path);

private:
    // ContentFile's reasons, "is not a font (or is cut short)" or "is cut short"; empty when
    // font holds it.
    static std::string load(const std::string& path, sf::Font& font);
};

}  // namespace ui
