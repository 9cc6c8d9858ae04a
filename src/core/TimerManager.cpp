/*
 * Holds one-shot callbacks with due times on a simulation clock that advance moves and reset
 * returns to zero; update fires those whose time has come.
 */
#include "core/TimerManager.hpp"

#include <stdexcept>
#include <utility>

TimerManager& TimerManager::instance() {
    static TimerManager manager;
    return manager;
}

void TimerManager::addTimer(sf::Time delay, std::function<void()> callback) {
    if (!callback) {
        throw std::invalid_argument("TimerManager::addTimer: the callback is empty");
    }
    timers.emplace_back(delay, now_ + delay, std::move(callback));
}

void TimerManager::update() {
    std::size_t position = 0;
    while (position < timers.size()) {
        // A timer due exactly now fires: only a later due time waits.
        if (timers[position].due > now_) {
            ++position;
            continue;
        }
        // Taken out before the call: the callback may add timers (moving the
        // list's storage) or switch screens.
        std::function<void()> callback = std::move(timers[position].callback);
        // The erase moves the next timer into this position, so the index must not grow here.
        timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(position));
        callback();
    }
}

void TimerManager::postpone(sf::Time by) {
    for (Timer& timer : timers) {
        timer.due += by;
    }
}

void TimerManager::reset() {
    timers.clear();
    now_ = sf::Time::Zero;
}
