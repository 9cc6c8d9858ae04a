#pragma once

#include <cstdint>

class GameState;

// A 64-bit hash of everything that decides a match: every active object's
// name, position, rotation and velocity and the state its components add
// (players, birds, knives, the pentagram), the match's clock and spawn
// timing, and the state of the match's random generator. Two runs that give the same
// checksum after a simulation frame are, as far as the match goes, the same
// world. Object ids are left out: they count every object of the run, so a
// replay's differ from its recording's.
class WorldChecksum {
public:
    // The world as it stands; match may be null (only the objects then).
    static std::uint64_t of(const GameState* match);
};
