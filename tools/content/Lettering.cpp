/*
 * Turns a line of text into a grid of coverage values and paints that grid onto a PixelCanvas.
 * mask places the glyphs along a moving pen and copies their pixels out of the font's texture;
 * grown can widen the result for a halo; paint and paintGradient blend it in colour. The two
 * painters are static and need only a mask, so one mask can be painted several times in different
 * colours and places.
 */
#include "Lettering.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/String.hpp>
#include <algorithm>
#include <cmath>
#include <stdexcept>

const char* const Lettering::sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const Lettering::sansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const Lettering::serifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
const char* const Lettering::mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

float TextMask::at(int x, int y) const {
    // Zero outside the box lets grown search past the borders without checks of its own.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0.f;
    }
    return coverage[static_cast<std::size_t>(y * width + x)];
}

// Each pixel takes the strongest coverage found in a disc around it, so corners come out round.
// The box gains radius on every side: 10 x 8 grown by 2 is 14 x 12. To line up with the original,
// paint the result at (left - radius, top - radius).
TextMask TextMask::grown(int radius) const {
    TextMask result;
    result.width = width + 2 * radius;
    result.height = height + 2 * radius;
    result.baseline = baseline + radius;
    result.coverage.assign(static_cast<std::size_t>(result.width * result.height), 0.f);
    for (int y = 0; y < result.height; ++y) {
        for (int x = 0; x < result.width; ++x) {
            float best = 0.f;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    if (dx * dx + dy * dy <= radius * radius) {
                        best = std::max(best, at(x - radius + dx, y - radius + dy));
                    }
                }
            }
            result.coverage[static_cast<std::size_t>(y * result.width + x)] = best;
        }
    }
    return result;
}

Lettering::Lettering(const std::string& fontFile) {
    if (!font_.loadFromFile(fontFile)) {
        throw std::runtime_error("Cannot read the font " + fontFile +
                                 " (Debian package fonts-dejavu-core)");
    }
}

TextMask Lettering::mask(const std::string& text, unsigned size) const {
    // Decoded first so that the loop below steps through characters and not through UTF-8 bytes.
    const sf::String characters = sf::String::fromUtf8(text.begin(), text.end());
    struct Placed {
        sf::Glyph glyph;
        float pen;
    };
    std::vector<Placed> placed;
    float pen = 0.f;
    sf::Uint32 previous = 0;
    // All glyphs are loaded before the texture is copied, because getGlyph adds them to it on
    // demand and an earlier copy could lack some. Kerning moves the pen before the glyph is
    // placed, so it shifts this glyph and those after it.
    for (const sf::Uint32 c : characters) {
        pen += font_.getKerning(previous, c, size);
        const sf::Glyph& glyph = font_.getGlyph(c, size, false);
        placed.push_back({glyph, pen});
        pen += glyph.advance;
        previous = c;
    }
    // The height depends on the size alone, so lines of one size share a baseline: size 16 gives
    // 16 + 5 = 21 rows. Empty text still gives a box, 2 pixels wide with no coverage.
    const int ascent = static_cast<int>(std::ceil(size * 1.0f));
    const int descent = static_cast<int>(std::ceil(size * 0.3f));

    TextMask result;
    result.width = static_cast<int>(std::ceil(pen)) + 2;
    result.height = ascent + descent;
    result.baseline = ascent;
    result.coverage.assign(static_cast<std::size_t>(result.width * result.height), 0.f);

    // The font's texture holds every glyph loaded above; one copy serves them all.
    const sf::Image atlas = font_.getTexture(size).copyToImage();
    for (const Placed& p : placed) {
        const sf::IntRect& rect = p.glyph.textureRect;
        const int left = static_cast<int>(std::lround(p.pen + p.glyph.bounds.left));
        // bounds.top is measured from the baseline and is negative above it: -12 with the baseline
        // at 16 starts the glyph in row 4.
        const int top = result.baseline + static_cast<int>(std::lround(p.glyph.bounds.top));
        for (int y = 0; y < rect.height; ++y) {
            for (int x = 0; x < rect.width; ++x) {
                const int tx = left + x;
                const int ty = top + y;
                if (tx < 0 || ty < 0 || tx >= result.width || ty >= result.height) {
                    continue;
                }
                const float a = atlas
                                    .getPixel(static_cast<unsigned>(rect.left + x),
                                              static_cast<unsigned>(rect.top + y))
                                    .a /
                                255.f;
                float& cell = result.coverage[static_cast<std::size_t>(ty * result.width + tx)];
                // Neighbouring glyph boxes may overlap. Taking the maximum keeps the empty part of
                // one from wiping out the other, and the value never passes 1.
                cell = std::max(cell, a);
            }
        }
    }
    return result;
}

void Lettering::paint(PixelCanvas& canvas, const TextMask& mask, int left, int top,
                      sf::Color colour) {
    paintGradient(canvas, mask, left, top, colour, colour);
}

void Lettering::paintGradient(PixelCanvas& canvas, const TextMask& mask, int left, int top,
                              sf::Color topColour, sf::Color bottomColour) {
    for (int y = 0; y < mask.height; ++y) {
        // The gradient spans the whole box, empty rows included. A mask of one row takes the top
        // colour, which avoids dividing by zero.
        const sf::Color colour =
            mix(topColour, bottomColour, mask.height > 1 ? y / float(mask.height - 1) : 0.f);
        for (int x = 0; x < mask.width; ++x) {
            const float c = mask.at(x, y);
            if (c > 0.f) {
                canvas.blend(left + x, top + y, colour, c);
            }
        }
    }
}
