#pragma once

#include <cstddef>

#include "lobby/LobbyTime.hpp"

// How much the lobby holds and how long, as its config file sets them.
struct LobbyLimits {
    std::size_t maxRooms = 10000;
    // Rooms held for one source address (an IPv6 /64) at once.
    std::size_t roomsPerAddress = 16;
    LobbyTime unjoinedLifetime = std::chrono::minutes(10);
    LobbyTime hostSilence = std::chrono::seconds(30);
    // Lookups of codes that are not there, per source address (IPv6: /64).
    double failedLookupsPerSecond = 2.0;
    double failedLookupBurst = 5.0;
    std::size_t maxLimitedSources = 4096;
};
