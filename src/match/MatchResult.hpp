#pragma once

#include <array>
#include <string>

// Who won a match, with how many points, and who played it.
struct MatchResult {
    // One player of the match.
    struct Side {
        int score = 0;
        // What the player played with, as the menu names it ("keyboard and
        // mouse", "computer (hard)"); empty when not known.
        std::string device;
        // The computer's level when the computer played; empty for a person.
        std::string computerLevel;
    };

    // The higher score wins; equal scores (0 to 0 too) make "Both" the
    // winner with the shared score.
    static MatchResult decide(const Side& playerOne, const Side& playerTwo);
    static MatchResult decide(int playerOneScore, int playerTwoScore);

    // "Player 2 (computer, hard) won, 59 to 32", or "A draw, 40 to 40".
    std::string headline() const;
    // Who played: "Player 1: keyboard and mouse   ·   Player 2: computer (hard)";
    // empty when neither device is known.
    std::string lineUp() const;

    // "Player 1", "Player 2" or "Both".
    std::string winnerName;
    int winnerScore = 0;
    // Player 1's, then player 2's.
    std::array<Side, 2> sides;
};
