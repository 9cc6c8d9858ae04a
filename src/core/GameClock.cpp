/*
 * Measures time from construction or the last restart, which reads the source once so that no time
 * is lost between laps.
 */
#include "core/GameClock.hpp"

#include "core/TimeSource.hpp"

GameClock::GameClock() : start_(TimeSource::current().now()) {}

sf::Time GameClock::getElapsedTime() const {
    return TimeSource::current().now() - start_;
}

sf::Time GameClock::restart() {
    const sf::Time now = TimeSource::current().now();
    const sf::Time elapsed = now - start_;
    start_ = now;
    return elapsed;
}
