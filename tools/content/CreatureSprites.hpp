#pragma once

#include "PixelCanvas.hpp"

// 128 x 128, sixteen 32 x 32 frames. Rows face south, right, north and left; in each row the
// odd frames have the wings up and down, the even ones level.
PixelCanvas makeBatSheet();

// 32 x 32: the bat facing south with its wings up, frame 1 of the sheet.
PixelCanvas makeBatPortrait();

// 160 x 32: five 32 x 32 frames of a splatter growing from a drop.
PixelCanvas makeBloodSheet();

// 16 x 8: a soft black ellipse; the game fades it further.
PixelCanvas makeBirdShadow();
