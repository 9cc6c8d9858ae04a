#pragma once

#include <SFML/Graphics/Color.hpp>

// "Textures/sheet.png" under the fixture assets: 64 x 64 pixels, sixteen
// frames of 16 x 16 counted row by row, each filled with one colour.
inline const char* const sheetFile = "Textures/sheet.png";
inline constexpr int sheetFrameSize = 16;

inline sf::Color sheetFrameColour(int frame) {
    return sf::Color(static_cast<sf::Uint8>(10 + 15 * frame),
                     static_cast<sf::Uint8>(200 - 10 * frame), 60);
}
