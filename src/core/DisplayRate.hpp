#pragma once

// The refresh rate of the display the game runs on, in frames per second.
class DisplayRate {
public:
    // Asks the X server (through XRandR, when present); 0 when it cannot be known.
    static unsigned int query();
};
