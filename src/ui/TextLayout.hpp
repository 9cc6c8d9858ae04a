#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>
#include <string>

namespace ui {

// Builds SFML text in the default font; the text has no font when the
// font is missing, and then draws nothing. Texts may hold control marks
// (ControlGlyph), drawn as the control's picture and name.
class TextLayout {
public:
    static sf::Text make(const std::string& text, unsigned int size, sf::Color color);
    // Width of the widest line and height of all lines, in pixels, the
    // controls' pictures included.
    static sf::Vector2f measure(const std::string& text, unsigned int size);
    // Draws the text with its top-left corner at the position; the outline,
    // as sf::Text's, goes around the letters but not onto the key caps.
    static void draw(sf::RenderTarget& target, const std::string& text, unsigned int size,
                     sf::Color color, sf::Vector2f position,
                     sf::Color outlineColor = sf::Color::Black, float outlineThickness = 0.f);
};

}  // namespace ui
