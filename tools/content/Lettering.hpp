#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <string>
#include <vector>

#include "PixelCanvas.hpp"

// How much of each pixel a line of text covers, from 0 to 1, in a box that starts at the pen's
// left edge and at the font's ascent above the baseline.
struct TextMask {
    int width = 0;
    int height = 0;
    int baseline = 0;  // rows from the top of the box to the baseline
    std::vector<float> coverage;

    float at(int x, int y) const;
    // Grown by radius pixels in every direction (for outlines and halos).
    TextMask grown(int radius) const;
};

// Text in one of the DejaVu faces of fonts-dejavu-core, set from the glyph bitmaps of the font
// itself so that the result does not depend on the graphics driver.
class Lettering {
public:
    static const char* const sans;
    static const char* const sansBold;
    static const char* const serifBold;
    static const char* const mono;

    // Throws std::runtime_error naming the font file when it cannot be read.
    explicit Lettering(const std::string& fontFile);

    // One line of UTF-8 text.
    TextMask mask(const std::string& text, unsigned size) const;

    // Paints the mask in colour with its top-left corner at (left, top).
    static void paint(PixelCanvas& canvas, const TextMask& mask, int left, int top,
                      sf::Color colour);
    // Paints it with a vertical gradient from the top to the bottom colour.
    static void paintGradient(PixelCanvas& canvas, const TextMask& mask, int left, int top,
                              sf::Color topColour, sf::Color bottomColour);

private:
    sf::Font font_;
};
