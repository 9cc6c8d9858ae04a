#pragma once

// The level is drawn in the map's own pixels; this many window pixels make one.
constexpr float worldScale = 3.75f;
