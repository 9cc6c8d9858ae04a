#pragma once

#include <cstdint>

class GameState;

// A 64-bit hash of everything that decides a match: every active object's
// name, position, rotation and velocity and the state its components add
// (players, birds, knives, the pentagram), the match's clock and spawn
// timing, and the state of the match's random generator. Two runs that give the same
// checksum after a simulation frame are, as far as the match goes, the same
// world. Object ids count the match's own objects, so they are in as well;
// timers are not, until they are data rather than callbacks.
class WorldChecksum {
public:
    // The world as it stands; match may be null (only the objects then).
    static std::uint64_t of(const GameState* match);
};
