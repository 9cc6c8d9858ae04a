/*
 * Translates between key codes and their text through one table whose positions are the codes, so
 * both directions agree for every code in range. Num0, for example, comes after the 26 letters and
 * has code 26.
 */
#include "core/KeyNames.hpp"

#include <array>

namespace {

// In the order of sf::Keyboard::Key, from A = 0.
const std::array<const char*, sf::Keyboard::KeyCount> names = {
    "A",       "B",       "C",        "D",         "E",         "F",        "G",
    "H",       "I",       "J",        "K",         "L",         "M",        "N",
    "O",       "P",       "Q",        "R",         "S",         "T",        "U",
    "V",       "W",       "X",        "Y",         "Z",         "Num0",     "Num1",
    "Num2",    "Num3",    "Num4",     "Num5",      "Num6",      "Num7",     "Num8",
    "Num9",    "Escape",  "LControl", "LShift",    "LAlt",      "LSystem",  "RControl",
    "RShift",  "RAlt",    "RSystem",  "Menu",      "LBracket",  "RBracket", "Semicolon",
    "Comma",   "Period",  "Quote",    "Slash",     "Backslash", "Tilde",    "Equal",
    "Hyphen",  "Space",   "Enter",    "Backspace", "Tab",       "PageUp",   "PageDown",
    "End",     "Home",    "Insert",   "Delete",    "Add",       "Subtract", "Multiply",
    "Divide",  "Left",    "Right",    "Up",        "Down",      "Numpad0",  "Numpad1",
    "Numpad2", "Numpad3", "Numpad4",  "Numpad5",   "Numpad6",   "Numpad7",  "Numpad8",
    "Numpad9", "F1",      "F2",       "F3",        "F4",        "F5",       "F6",
    "F7",      "F8",      "F9",       "F10",       "F11",       "F12",      "F13",
    "F14",     "F15",     "Pause"};

}  // namespace

std::string KeyNames::name(sf::Keyboard::Key key) {
    // SFML's Unknown is -1, so the lower bound matters: cast to std::size_t it would index far
    // outside the table.
    if (key < 0 || key >= sf::Keyboard::KeyCount) {
        return "Unknown";
    }
    return names[static_cast<std::size_t>(key)];
}

// Searches for an exact, case-sensitive match, so "w" finds nothing. Neither does "Unknown", which
// name gives for codes outside the table: that text does not turn back into a key.
std::optional<sf::Keyboard::Key> KeyNames::key(const std::string& name) {
    for (std::size_t code = 0; code < names.size(); ++code) {
        if (name == names[code]) {
            return static_cast<sf::Keyboard::Key>(code);
        }
    }
    return std::nullopt;
}
