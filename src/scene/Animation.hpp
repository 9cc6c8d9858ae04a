#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Time.hpp>
#include <string>
#include <vector>

// A named run of sheet frames shown at a fixed rate, owned by its AnimationComponent.
struct Animation {
    std::string name;
    // How long one frame is shown, in whole microseconds.
    sf::Time frameTime;
    // Index into frames (not a frame number); kept when another animation plays.
    int currentFrame = 0;
    bool loop = false;
    // The sheet rectangle of each entry of frames, cut when the component starts.
    std::vector<sf::IntRect> rects;
    // Frame numbers counted row by row from the sheet's top left.
    std::vector<int> frames;
};
