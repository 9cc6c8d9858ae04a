/*
 * Hands out each slot's colour and outfit name from one process-wide flag, off at first; a value
 * fetched before a switch stays as it was, so callers ask again afterwards.
 */
#include "core/PlayerColours.hpp"

namespace {

bool& safeColours() {
    static bool safe = false;
    return safe;
}

}  // namespace

namespace playerColours {

sf::Color of(int slotIndex) {
    if (slotIndex == 0) {
        return {0, 183, 255, 255};
    }
    return safeColours() ? sf::Color(255, 140, 0, 255) : sf::Color(86, 182, 45, 255);
}

std::string outfit(int slotIndex) {
    if (slotIndex == 0) {
        return "blue";
    }
    return safeColours() ? "orange" : "green";
}

bool colourBlindSafe() {
    return safeColours();
}

void setColourBlindSafe(bool safe) {
    safeColours() = safe;
}

}  // namespace playerColours
