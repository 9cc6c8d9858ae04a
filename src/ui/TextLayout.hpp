#pragma once

#include <SFML/Graphics/Text.hpp>
#include <string>

namespace ui {

// Builds SFML text in the default font; the text has no font when the
// font is missing, and then draws nothing.
class TextLayout {
public:
    static sf::Text make(const std::string& text, unsigned int size, sf::Color color);
    // Width of the widest line and height of all lines, in pixels.
    static sf::Vector2f measure(const std::string& text, unsigned int size);
};

}  // namespace ui
