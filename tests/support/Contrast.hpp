#pragma once

#include <SFML/Graphics/Color.hpp>
#include <algorithm>
#include <cmath>

// Contrast as the WCAG 2 counts it, for colours of the content and the screens.
namespace contrast {

// The relative luminance of an sRGB colour, 0 for black to 1 for white.
inline double luminance(sf::Color c) {
    const auto linear = [](sf::Uint8 v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// The contrast ratio, 1 for equal colours to 21 for black on white.
inline double ratio(sf::Color a, sf::Color b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a see-through pixel looks like painted over an opaque colour.
inline sf::Color over(sf::Color below, sf::Color above) {
    const auto channel = [&above](sf::Uint8 b, sf::Uint8 a) {
        return static_cast<sf::Uint8>(std::lround((a * above.a + b * (255 - above.a)) / 255.0));
    };
    return {channel(below.r, above.r), channel(below.g, above.g), channel(below.b, above.b)};
}

}  // namespace contrast
