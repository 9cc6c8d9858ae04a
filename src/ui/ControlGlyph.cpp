/*
 * Carries a control's picture and name inside an ordinary string, fenced by three control
 * characters, and takes them apart again. mark() builds such a stretch and runs() is the one place
 * that splits a text at the fences; plain() and pictures() each keep one half of what it returns.
 * The characters must therefore not occur in names, pictures or other text.
 */
#include "ui/ControlGlyph.hpp"

namespace ui {

namespace {

// Control characters never typed in a prompt: start, picture ends, name ends.
constexpr char opening = '\x01';
constexpr char between = '\x02';
constexpr char closing = '\x03';

}  // namespace

const char* const ControlGlyph::keyCap = "key";

std::string ControlGlyph::mark(const std::string& picture, const std::string& name) {
    if (picture.empty()) {
        return name;
    }
    return opening + picture + between + name + closing;
}

// "Press " followed by the mark of "ps-cross" and "Cross" and then " to join" gives three runs:
// "Press ", "Cross" with its picture, and " to join".
std::vector<ControlGlyph::Run> ControlGlyph::runs(const std::string& line) {
    std::vector<Run> result;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t start = line.find(opening, at);
        // Searching from npos finds nothing, so one missing fence makes the later positions npos
        // too.
        const std::size_t middle = line.find(between, start);
        const std::size_t end = line.find(closing, middle);
        if (start == std::string::npos || middle == std::string::npos || end == std::string::npos) {
            // An incomplete mark ends the splitting: the rest of the line becomes plain words,
            // control characters included.
            result.push_back({line.substr(at), ""});
            break;
        }
        if (start > at) {
            result.push_back({line.substr(at, start - at), ""});
        }
        result.push_back({line.substr(middle + 1, end - middle - 1),
                          line.substr(start + 1, middle - start - 1)});
        at = end + 1;
    }
    return result;
}

std::string ControlGlyph::plain(const std::string& text) {
    if (!hasMarks(text)) {
        return text;
    }
    std::string result;
    for (const Run& run : runs(text)) {
        result += run.text;
    }
    return result;
}

std::vector<std::string> ControlGlyph::pictures(const std::string& text) {
    std::vector<std::string> result;
    for (const Run& run : runs(text)) {
        if (!run.picture.empty()) {
            result.push_back(run.picture);
        }
    }
    return result;
}

bool ControlGlyph::hasMarks(const std::string& text) {
    return text.find(opening) != std::string::npos;
}

std::string ControlGlyph::file(const std::string& picture) {
    return "Buttons/" + picture + ".png";
}

float ControlGlyph::height(unsigned int textSize) {
    return static_cast<float>(textSize);
}

}  // namespace ui
