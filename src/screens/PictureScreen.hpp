#pragma once

#include <string>

// Puts a full-screen picture from the assets at the window's top left, on
// the bottom draw layer, as a game object of the given name.
void showPicture(const std::string& objectName, const std::string& filename);

// The crypt behind the text of the menu, settings, online, replays and winner
// screens: "backdrop.png" as the game object "backdrop".
void showBackdrop();
