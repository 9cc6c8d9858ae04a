#pragma once

#include "PixelCanvas.hpp"

// 6 x 13: a throwing knife, tip up.
PixelCanvas makeKnife();

// 540 x 54: ten 54 x 54 frames of a glowing pentagram that brightens and dims.
PixelCanvas makePentagramSheet();

// 144 x 23: nine 16 x 23 frames; frame 0 is an unlit candle, frames 1 to 8 flicker.
PixelCanvas makeCandleSheet();
