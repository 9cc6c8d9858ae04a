#pragma once

#include "match/MatchView.hpp"

namespace sim {
class MatchSimulation;
}

// The match as the player of `slot` sees it in the simulation's state, for
// its bot; the bats are named by their serials. The slot must be in play.
MatchView simulationView(const sim::MatchSimulation& match, int slot);
