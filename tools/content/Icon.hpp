#pragma once

#include "PixelCanvas.hpp"

// The sizes the desktop's icon theme asks for, in pixels.
inline constexpr unsigned iconSizes[] = {16, 32, 48, 64, 128, 256};

// size x size: the game's icon for menus and software centres, a bat before candle light on a
// rounded crypt stone. Painted at 32 x 32 and enlarged by whole pixels like the game's sprites;
// 16 is that picture halved, 48 the halved one tripled.
PixelCanvas makeIcon(unsigned size);
