#include "ui/DefaultFont.hpp"

#include <iostream>
#include <optional>

#include "scene/AssetFolder.hpp"
#include "scene/LibraryErrors.hpp"

namespace ui {
namespace {

struct FontState {
    // Empty for the standard font, found when it is first needed.
    std::string path;
    std::optional<sf::Font> font;
    bool tried = false;
};

FontState& state() {
    static FontState fontState;
    return fontState;
}

}  // namespace

std::string DefaultFont::standardPath() {
    return AssetFolder::path("Fonts/DejaVuSans.ttf");
}

const sf::Font* DefaultFont::get() {
    FontState& s = state();
    if (!s.tried) {
        s.tried = true;
        const std::string path = s.path.empty() ? DefaultFont::standardPath() : s.path;
        LibraryErrors libraryErrors;
        sf::Font font;
        if (font.loadFromFile(path)) {
            s.font = std::move(font);
        } else {
            std::cerr << "Font could not be loaded: " << path << ", text will not be shown ("
                      << libraryErrors.reason() << ")" << std::endl;
        }
    }
    return s.font ? &*s.font : nullptr;
}

void DefaultFont::usePath(const std::string& path) {
    FontState& s = state();
    s.path = path;
    s.font.reset();
    s.tried = false;
}

}  // namespace ui
