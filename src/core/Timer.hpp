#pragma once

#include <SFML/System/Time.hpp>
#include <functional>

// A one-shot callback waiting for the simulation's time to reach its due time.
struct Timer {
    Timer(sf::Time delay, sf::Time due, std::function<void()> callback);

    // As it was asked for when added.
    sf::Time delay;
    sf::Time due;
    std::function<void()> callback;
};
