#pragma once

#include <SFML/System/Time.hpp>
#include <functional>

#include "core/GameClock.hpp"

// A one-shot callback waiting for its delay to pass on the game's clock.
struct Timer {
    Timer(sf::Time delay, std::function<void()> callback);

    bool isDue() const;

    // Started when the timer is added.
    GameClock clock;
    sf::Time startTime;
    sf::Time delay;
    std::function<void()> callback;
};
