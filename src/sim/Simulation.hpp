#pragma once

// The match as a thing of its own: everything a window, a replay, a network
// session or a test needs to play one.
#include "sim/Arena.hpp"
#include "sim/MatchConfig.hpp"
#include "sim/MatchEvent.hpp"
#include "sim/MatchSimulation.hpp"
#include "sim/MatchState.hpp"
#include "sim/SimRules.hpp"
#include "sim/SlotInput.hpp"
#include "sim/StateDifference.hpp"
