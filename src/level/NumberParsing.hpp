#pragma once

#include <string>
#include <string_view>

// Conversions of the numbers written in level files.

// std::stoi with fixed messages: leading white space skipped, an optional
// sign and the digits taken, the rest ignored. Throws
// std::invalid_argument("invalid stoi argument") when no digit starts the
// text and std::out_of_range("stoi argument out of range") outside int.
int parseInt(const std::string& text);

// The C library's atoi as it behaves here: leading white space, an optional
// sign and the longest run of digits; anything else gives 0. A value past 64
// bits saturates and the low 32 bits are kept, so a tile number carrying
// Tiled's flip flags keeps its bits (and reads as a negative int).
int readInt(std::string_view text);

// std::stof with its two messages, "invalid stof argument" and
// "stof argument out of range", limited to a plain decimal number (no hex,
// inf or nan, which make no sense as a polygon point).
float parseFloat(std::string_view text);
