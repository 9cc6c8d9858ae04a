#include "core/Timer.hpp"

#include <utility>

Timer::Timer(sf::Time delay, std::function<void()> callback)
    : clock(), startTime(clock.restart()), delay(delay), callback(std::move(callback)) {}

bool Timer::isDue() const {
    return clock.getElapsedTime() - startTime >= delay;
}
