#include "ui/DefaultFont.hpp"

#include <iostream>
#include <optional>

namespace ui {
namespace {

struct FontState {
    std::string path = DefaultFont::standardPath;
    std::optional<sf::Font> font;
    bool tried = false;
};

FontState& state() {
    static FontState fontState;
    return fontState;
}

}  // namespace

const sf::Font* DefaultFont::get() {
    FontState& s = state();
    if (!s.tried) {
        s.tried = true;
        sf::Font font;
        if (font.loadFromFile(s.path)) {
            s.font = std::move(font);
        } else {
            std::cerr << "Font could not be loaded: " << s.path << ", text will not be shown"
                      << std::endl;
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
