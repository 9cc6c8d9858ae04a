#pragma once

#include <string>

// Reads a decimal int the way the level's numbers are read: leading white
// space skipped, an optional sign and the digits taken, the rest ignored.
// Throws std::invalid_argument("invalid stoi argument") when no digit starts
// the text and std::out_of_range("stoi argument out of range") outside int.
int parseInt(const std::string& text);
