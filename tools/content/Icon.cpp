/*
 * Paints the icon at 32 x 32 and resizes it in whole steps. paintIcon shades a rounded stone,
 * lights it, sets the bat in front and draws the rim last; the unlit stone canvas stays unchanged
 * as the mask for the later steps. makeIcon paints afresh on each call.
 */
#include "Icon.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "CreatureSprites.hpp"
#include "Palette.hpp"

namespace {

constexpr int side = 32;

bool insideRoundedSquare(int x, int y) {
    const float corner = 6.f;
    // Clamping to 6..26 finds the nearest point of the inner square. Pixel (0, 0) is 5.5 away both
    // ways, 60.5 > 36, so it is outside; (0, 16) is 5.5 away sideways only, 30.25, so it is
    // inside.
    const float cx = std::min(std::max(x + 0.5f, corner), side - corner);
    const float cy = std::min(std::max(y + 0.5f, corner), side - corner);
    const float dx = x + 0.5f - cx;
    const float dy = y + 0.5f - cy;
    return dx * dx + dy * dy <= corner * corner;
}

PixelCanvas paintIcon() {
    PixelCanvas stone(side, side);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (insideRoundedSquare(x, y)) {
                stone.set(x, y, mix(palette::dusk, palette::shade, y / float(side - 1)));
            }
        }
    }
    PixelCanvas icon = stone;
    // Light from a candle out of sight below the bat.
    icon.glow(16.f, 18.f, 15.f, palette::candleLight, 0.9f);
    icon.glow(16.f, 18.f, 7.f, palette::candleFlame, 0.6f);
    // The glow stays on the stone.
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            if (stone.get(x, y).a == 0) {
                icon.set(x, y, sf::Color::Transparent);
            }
        }
    }
    icon.paste(makeBatPortrait(), 1, 4);
    // The rim keeps the stone apart from dark panels.
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const bool edge = stone.get(x - 1, y).a == 0 || stone.get(x + 1, y).a == 0 ||
                              stone.get(x, y - 1).a == 0 || stone.get(x, y + 1).a == 0;
            if (stone.get(x, y).a != 0 && edge) {
                icon.set(x, y, palette::ink);
            }
        }
    }
    return icon;
}

}  // namespace

PixelCanvas makeIcon(unsigned size) {
    // Has to come before the test for 16, which multiples of 32 pass as well: 64 would then be the
    // halved picture enlarged by 4.
    if (size % side == 0) {
        return paintIcon().scaled(size / side);
    }
    if (size % (side / 2) == 0) {
        return paintIcon().halved().scaled(size / (side / 2));
    }
    throw std::invalid_argument("no icon of " + std::to_string(size) + " pixels");
}
