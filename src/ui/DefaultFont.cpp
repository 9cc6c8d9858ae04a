/*
 * Loads the font that text is drawn with and keeps it in one static state, together with its path
 * and whether loading was tried. get() loads on demand and reports a failure on standard error,
 * while require() turns a failure into an exception. Both go through load(), which checks the file
 * before and after the library opens it. usePath() clears the state, so the next get() or
 * require() loads again.
 */
#include "ui/DefaultFont.hpp"

#include <fstream>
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
    // Filled only by a load without fault. get() hands out a pointer into it, which is valid only
    // until usePath() resets it.
    std::optional<sf::Font> font;
    // Set by get() before its attempt, so a font that fails is neither loaded again nor reported
    // again at the next call.
    bool tried = false;
};

// Whether every table a TrueType or OpenType file lists lies within it. The library reads
// tables only as it needs them, so a file cut short opens and then lacks letters.
bool tablesAllThere(const std::string& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position is its size. If opening failed, this is -1
    // turned into a huge number, but then the header read below fails and the answer is false.
    const auto size = static_cast<unsigned long long>(file.tellg());
    file.seekg(0);
    unsigned char header[12] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) {
        return false;
    }
    // The bytes are read with the highest first: 0x01 0x02 gives 1 << 8 | 2 = 258.
    const auto number = [](const unsigned char* at, int bytes) {
        unsigned long long value = 0;
        for (int i = 0; i < bytes; ++i) {
            value = value << 8 | at[i];
        }
        return value;
    };
    const unsigned long long tables = number(header + 4, 2);
    for (unsigned long long i = 0; i < tables; ++i) {
        unsigned char record[16] = {};  // tag, checksum, offset, length
        // The sum is made in at least 64 bits, so two 4-byte values cannot wrap round. In a file
        // of 1000 bytes a table at 900 of length 100 just fits, and one of length 101 does not.
        if (!file.read(reinterpret_cast<char*>(record), sizeof record) ||
            number(record + 8, 4) + number(record + 12, 4) > size) {
            return false;
        }
    }
    return true;
}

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
    // Only a font already held ends this early: after a failed get() the file is tried once more.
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
    // Without this the next get() would load the file a second time.
    s.tried = true;
}

std::string DefaultFont::load(const std::string& path, sf::Font& font) {
    const std::string fault = ContentFile::fault(path, "font");
    if (!fault.empty()) {
        return fault;
    }
    const LibraryErrors libraryErrors;
    if (!font.loadFromFile(path)) {
        return "is not a font (or is cut short)";
    }
    // The font object is already filled here, so callers may use it only when the returned reason
    // is empty.
    if (!tablesAllThere(path)) {
        return "is cut short";
    }
    return "";
}

void DefaultFont::usePath(const std::string& path) {
    FontState& s = state();
    s.path = path;
    s.font.reset();
    // Dropping the font alone would not be enough: with tried still set, get() would return null
    // without looking at the new path.
    s.tried = false;
}

}  // namespace ui
