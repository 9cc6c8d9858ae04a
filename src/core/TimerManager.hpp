#pragma once

#include <SFML/System/Time.hpp>
#include <functional>
#include <vector>

#include "core/Timer.hpp"

// Runs one-shot callbacks once their delay has passed, during the frame's
// timer poll. Timers are never cancelled and survive screen changes.
class TimerManager {
public:
    static TimerManager& instance();

    // Throws std::invalid_argument for an empty callback.
    void addTimer(sf::Time delay, std::function<void()> callback);
    // Fires every due timer, oldest first. Timers added by a callback are
    // examined in the same poll, so a zero delay fires at once.
    void update();
    // Every pending timer waits that much longer (time the scene stood still).
    void postpone(sf::Time by);
    void reset();

    // Pending, in the order they were added.
    std::vector<Timer> timers;

private:
    TimerManager() = default;
};
