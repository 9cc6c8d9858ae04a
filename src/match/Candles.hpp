#pragma once

// Gives every live object named "Candle" its flickering flame, drawn centred on
// the object. Call once the level has loaded; the flames join at the next update.
void setupCandles();
