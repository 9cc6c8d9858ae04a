#pragma once

#include <array>
#include <cstdint>

#include "sim/Limits.hpp"

namespace sim {

// How a match is set up, besides its arena.
struct MatchConfig {
    std::uint32_t seed = 0;
    // The match's length in frames of 1/60 s.
    std::uint32_t frames = 0;
    // The slots that have a player; the arena must have a start for each.
    std::array<bool, maxSlots> slotsInPlay{true, true, false, false};
};

}  // namespace sim
