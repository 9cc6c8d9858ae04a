#pragma once

// The game's window needs an X display (SFML opens it through X11, also
// under Wayland); without one the window library aborts the program, so
// the game stops first with a message that says why.
class DisplayCheck {
public:
    // Throws std::runtime_error when display (the DISPLAY variable) is unset or empty.
    static void require(const char* display);
};
