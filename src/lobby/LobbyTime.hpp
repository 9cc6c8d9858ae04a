#pragma once

#include <chrono>

// The lobby's time: milliseconds from wherever its clock started.
using LobbyTime = std::chrono::milliseconds;

// The lobby's one touch of the system clock; tests give their own.
class LobbyClock {
public:
    virtual ~LobbyClock() = default;
    virtual LobbyTime now() = 0;
};

class SteadyLobbyClock : public LobbyClock {
public:
    LobbyTime now() override {
        return std::chrono::duration_cast<LobbyTime>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};
