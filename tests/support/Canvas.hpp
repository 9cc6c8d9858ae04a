#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

// An off-screen picture the draw layers are drawn into, as the frame loop
// draws them into the window, so tests can read what a player would see.
class Canvas {
public:
    explicit Canvas(unsigned int width = 160, unsigned int height = 120);

    // Clears to the background, draws every layer and returns the pixels.
    sf::Image drawLayers(sf::Color background = sf::Color::Black);

    sf::RenderTexture target;
};
