#pragma once

// The game's logical controls: the players, the menu and the autoplay's
// pads all speak these numbers. A Controller reads them from a pad's
// standard controls, a KeyboardDevice from keys and the mouse.
namespace controls {

// South face button (Xbox A, PlayStation Cross).
constexpr int confirmButton = 1;
// Right trigger.
constexpr int throwButton = 6;
// Left trigger.
constexpr int dashButton = 7;
// Read but not used by the game; any of them resumes a paused match.
constexpr int unusedNorthButton = 0;
constexpr int unusedEastButton = 2;
constexpr int unusedWestButton = 3;

// A pad's Back (Select, Share, Minus): leaves the player slot in the menu.
// The keyboards have keys of their own for it.
constexpr int leaveButton = 8;
// A pad's Start (Options, Plus): pauses a match and plays on. The keyboards
// pause with P or Escape.
constexpr int pauseButton = 9;

// Stick axes; positive x is right, positive y is down. Aim is the right
// stick, move the left one. Every device gives them in [-axisRange, axisRange].
constexpr float axisRange = 100.f;
constexpr int aimYAxis = 0;
constexpr int aimXAxis = 1;
constexpr int moveYAxis = 2;
constexpr int moveXAxis = 3;

}  // namespace controls
