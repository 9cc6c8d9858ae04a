#pragma once

#include <cstdint>
#include <string>

class GameState;

// Starts a match that must play exactly as another copy of it does (a
// replay, the other side of an online match): its level, seed and length
// fixed, and its first simulation frame the next one the application runs.
// The match starts from within that frame's screen update, as the menu
// starts one, so the level's objects join and step in that same frame.
class SeededStart {
public:
    struct Match {
        std::string levelPath;
        std::uint32_t seed = 0;
        // The match's length in simulation frames, counting the one that
        // starts the clock (as a replay records it).
        std::uint32_t matchFrames = 0;
    };

    // Readies the game screen (registered as "game") and switches to the
    // screen that enters it in the next simulation frame; returns the game
    // screen, its playedFrames at 0.
    static GameState& begin(const Match& match);
};
