#pragma once

#include <string>

// Who won a match and with how many points.
struct MatchResult {
    // The higher score wins; equal scores (0 to 0 too) make "Both" the
    // winner with the shared score.
    static MatchResult decide(int playerOneScore, int playerTwoScore);

    // "Player 1", "Player 2" or "Both".
    std::string winnerName;
    int winnerScore = 0;
};
