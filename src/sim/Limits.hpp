#pragma once

#include <cstddef>

namespace sim {

// The fixed room of a match's state: it never allocates, so a whole state is
// copied, saved and compared as it stands.
constexpr int maxSlots = 4;
// The live cap is 25, and a delivered bat stays a second as a splatter; the
// match never spawns past the cap, so these are never all in use.
constexpr int maxBirds = 40;
// Half a second between throws and under a second of flight: a player has at
// most two knives out at once.
constexpr int maxKnives = 16;
constexpr int maxRoutePoints = 16;
constexpr int maxTimers = 32;

}  // namespace sim
