/*
 * Computes the largest centred rectangle with the picture's proportions and turns it into a view's
 * viewport. view takes the placement from area and converts its pixels to fractions of the window.
 */
#include "core/Letterbox.hpp"

#include <algorithm>
#include <cmath>

sf::IntRect Letterbox::area(sf::Vector2u windowSize, sf::Vector2f pictureSize) {
    if (windowSize.x == 0 || windowSize.y == 0 || pictureSize.x <= 0 || pictureSize.y <= 0) {
        return sf::IntRect(0, 0, static_cast<int>(windowSize.x), static_cast<int>(windowSize.y));
    }
    // The tighter side decides: an 800 by 800 picture in a 1920 by 1080 window gets min(2.4, 1.35)
    // = 1.35, so it covers 1080 by 1080 pixels from x = 420, y = 0.
    const float scale = std::min(static_cast<float>(windowSize.x) / pictureSize.x,
                                 static_cast<float>(windowSize.y) / pictureSize.y);
    const int width = std::min(static_cast<int>(windowSize.x),
                               static_cast<int>(std::lround(pictureSize.x * scale)));
    const int height = std::min(static_cast<int>(windowSize.y),
                                static_cast<int>(std::lround(pictureSize.y * scale)));
    return sf::IntRect((static_cast<int>(windowSize.x) - width) / 2,
                       (static_cast<int>(windowSize.y) - height) / 2, width, height);
}

sf::View Letterbox::view(sf::Vector2u windowSize, sf::Vector2f pictureSize) {
    sf::View view(sf::FloatRect(0.f, 0.f, pictureSize.x, pictureSize.y));
    const sf::IntRect shown = area(windowSize, pictureSize);
    // A window without area would mean dividing by zero; the view then keeps SFML's default
    // viewport, the whole target.
    if (windowSize.x > 0 && windowSize.y > 0) {
        const sf::Vector2f window(windowSize);
        view.setViewport(sf::FloatRect(shown.left / window.x, shown.top / window.y,
                                       shown.width / window.x, shown.height / window.y));
    }
    return view;
}
