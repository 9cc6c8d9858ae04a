#include "ui/DefaultFont.hpp"

#include <iostream>
#include <optional>
#include <stdexcept>

#include "scene/AssetFolder.hpp"
#include "scene/ContentFile.hpp"
#include "scene/LibraryErrors.hpp"

namespace ui {
namespace {

struct FontState {
    // Empty for the standard font, found when it is first needed.
    std::string path;
    std::optional<sf::Font> font;
    bool tried = false;
};

// A letter every font of the game has, and a size to ask it at.
constexpr sf::Uint32 sampleLetter = 'A';
constexpr unsigned int sampleSize = 30;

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
        sf::Font font;
        const std::string fault = load(path, font);
        if (fault.empty()) {
            s.font = std::move(font);
        } else {
            std::cerr << "Font could not be loaded: " << path << " " << fault
                      << "; text will not be shown" << std::endl;
        }
    }
    return s.font ? &*s.font : nullptr;
}

void DefaultFont::require() {
    FontState& s = state();
    if (s.font) {
        return;
    }
    const std::string path = s.path.empty() ? DefaultFont::standardPath() : s.path;
    sf::Font font;
    const std::string fault = load(path, font);
    if (!fault.empty()) {
        throw std::runtime_error("the font " + path + " " + fault +
                                 ": without it no menu or score can be shown");
    }
    s.font = std::move(font);
    s.tried = true;
}

std::string DefaultFont::load(const std::string& path, sf::Font& font) {
    const std::string fault = ContentFile::fault(path, "font");
    if (!fault.empty()) {
        return fault;
    }
    const LibraryErrors libraryErrors;
    // The library reads a face's tables as it needs them: a cut-short file may open and
    // still have no letters.
    if (!font.loadFromFile(path) || font.getGlyph(sampleLetter, sampleSize, false).advance <= 0.f) {
        return "is not a font (or is cut short)";
    }
    return "";
}

void DefaultFont::usePath(const std::string& path) {
    FontState& s = state();
    s.path = path;
    s.font.reset();
    s.tried = false;
}

}  // namespace ui
