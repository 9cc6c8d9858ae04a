#pragma once

// The level is drawn in the map's own pixels; this many window pixels make one.
constexpr float worldScale = 3.75f;

// Map pixels from the map's corner, either way, within which a level places what it draws or
// collides with. The largest map the level check lets play is 16,000 pixels across; far
// beyond it floats lose their fractions and nothing could be seen.
constexpr double maxLevelCoordinate = 100'000.;
