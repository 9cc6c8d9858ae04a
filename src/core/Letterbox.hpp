#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/System/Vector2.hpp>

// Shows a picture of fixed size whole in a window of any size: as large as
// it fits, centred, in whole pixels, with black bars where the aspect ratios
// differ; never stretched, never cropped.
class Letterbox {
public:
    // The part of the window the picture covers, in window pixels.
    static sf::IntRect area(sf::Vector2u windowSize, sf::Vector2f pictureSize);
    // A view over the whole picture whose viewport is that area.
    static sf::View view(sf::Vector2u windowSize, sf::Vector2f pictureSize);
};
