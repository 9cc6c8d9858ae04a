#pragma once

#include "Palette.hpp"
#include "PixelCanvas.hpp"

// 64 x 64, sixteen 16 x 16 frames. Rows: south (idle, walk, idle, walk), north (the same),
// right (walk, idle, walk, idle), left (idle, walk, idle, walk).
PixelCanvas makePlayerSheet(const palette::Outfit& outfit);

// 32 x 16: a pointer along +x from the pivot (8, 8), its head beyond the body it is drawn over.
PixelCanvas makeAimPointer(const palette::Outfit& outfit);
