#pragma once

#include "core/TimeSource.hpp"

// Time that moves only when told to: tests and tools step the game with it.
class ManualTimeSource : public TimeSource {
public:
    sf::Time now() const override { return now_; }
    void advance(sf::Time step) { now_ += step; }

private:
    sf::Time now_ = sf::Time::Zero;
};
