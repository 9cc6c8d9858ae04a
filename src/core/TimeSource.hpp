#pragma once

#include <SFML/System/Time.hpp>
#include <memory>

// Where every game clock reads the time: real time in the game, a manually
// advanced clock in tests and tools.
class TimeSource {
public:
    virtual ~TimeSource() = default;

    // Monotonic time since an arbitrary origin, in whole microseconds.
    virtual sf::Time now() const = 0;

    static TimeSource& current();
    static void install(std::unique_ptr<TimeSource> source);
    static void useRealTime();
};
