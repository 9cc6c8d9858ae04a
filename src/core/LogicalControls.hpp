#pragma once

// The game's logical gamepad controls, as every VendorTable maps them: the
// players, the menu and the autoplay's pads all speak these numbers.
namespace controls {

constexpr int confirmButton = 1;
constexpr int throwButton = 6;
constexpr int dashButton = 7;

// Stick axes; positive x is right, positive y is down.
constexpr int aimYAxis = 0;
constexpr int aimXAxis = 1;
constexpr int moveYAxis = 2;
constexpr int moveXAxis = 3;

}  // namespace controls
