#pragma once

#include <SFML/System/Time.hpp>
#include <functional>
#include <vector>

#include "core/Timer.hpp"

// Runs one-shot callbacks once their delay has passed on the simulation's
// time, during the simulation frame's timer poll, so they fire in the same
// simulation frame at any display rate. Timers are never cancelled and
// survive screen changes.
class TimerManager {
public:
    static TimerManager& instance();

    // Throws std::invalid_argument for an empty callback.
    void addTimer(sf::Time delay, std::function<void()> callback);
    // Fires every due timer, oldest first. Timers added by a callback are
    // examined in the same poll, so a zero delay fires at once.
    void update();
    // The simulation's time moves on; the frame loop calls it once per
    // simulation frame in which the scene is not held.
    void advance(sf::Time by) { now_ += by; }
    // The simulation's time: the sum of the frames in which the scene ran.
    sf::Time now() const { return now_; }
    // Every pending timer waits that much longer.
    void postpone(sf::Time by);
    void reset();

    // Pending, in the order they were added.
    std::vector<Timer> timers;

private:
    TimerManager() = default;

    sf::Time now_ = sf::Time::Zero;
};
