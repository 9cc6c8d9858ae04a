#pragma once

#include "PixelCanvas.hpp"

// Full-screen pictures, 1920 x 1080, drawn unscaled at the window's top-left corner.
PixelCanvas makeStartScreen();
PixelCanvas makeCreditsScreen();
PixelCanvas makeInfoScreen();
// Behind the menu, settings, online, replays and winner screens: the arena's crypt in the dark,
// dark enough in the middle for their text.
PixelCanvas makeBackdrop();

// The menu's title, drawn at (680, 200): 560 pixels wide so that it sits centred, and low
// enough to end above the first menu entry at y 450. See-through around the letters.
PixelCanvas makeTitle();
