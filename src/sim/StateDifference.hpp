#pragma once

#include <cstdint>
#include <string>

#include "sim/MatchState.hpp"

namespace sim {

// A digest of every field of the state (see StateFields), the same on every
// machine for the same state.
std::uint64_t stateChecksum(const MatchState& state);

// The first field, in the fixed order of the fields, whose value differs
// between the two states, as "birds[3].body.position = (1, 2) / (1, 2.5)";
// empty when they are the same.
std::string firstDifference(const MatchState& a, const MatchState& b);

}  // namespace sim
