/*
 * Stores both times as given and takes over the callback.
 */
#include "core/Timer.hpp"

#include <utility>

Timer::Timer(sf::Time delay, sf::Time due, std::function<void()> callback)
    : delay(delay), due(due), callback(std::move(callback)) {}
