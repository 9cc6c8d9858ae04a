/*
 * Throws when the display name is null or empty; a name that leads to no display still passes.
 */
#include "app/DisplayCheck.hpp"

#include <stdexcept>

void DisplayCheck::require(const char* display) {
    if (display == nullptr || display[0] == '\0') {
        throw std::runtime_error(
            "no display to open the game's window on: DISPLAY is not set (start the game "
            "from a desktop session, or under xvfb-run for a display of its own)");
    }
}
