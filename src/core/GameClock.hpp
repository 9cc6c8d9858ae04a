#pragma once

#include <SFML/System/Time.hpp>

// A stopwatch like sf::Clock that reads the installed TimeSource, so that
// tests can drive every game clock.
class GameClock {
public:
    GameClock();

    sf::Time getElapsedTime() const;
    // Returns the elapsed time and starts counting again from zero.
    sf::Time restart();

private:
    sf::Time start_;
};
