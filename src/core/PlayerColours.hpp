#pragma once

#include <SFML/Graphics/Color.hpp>
#include <string>

// The players' colours: blue and green, or, for colour-blind players, blue
// and orange, which differ in brightness as well as hue. A plain setting the
// settings screen may change between matches.
namespace playerColours {

// Player 1's colour for slot 0, player 2's for any other.
sf::Color of(int slotIndex);
// The outfit the figure of the slot wears: "blue", "green" or "orange", as
// in "Textures/<outfit>.png" and "Textures/aim<outfit>1.png".
std::string outfit(int slotIndex);
bool colourBlindSafe();
void setColourBlindSafe(bool safe);

}  // namespace playerColours
