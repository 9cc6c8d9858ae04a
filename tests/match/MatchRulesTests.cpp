/*
 * Checks the plain rules around a match through tables of inputs and expected results: who won and
 * how the result is worded, how the clock reads, and how a popup grows with its points.
 */
#include <gtest/gtest.h>

#include <string>

#include "match/MatchResult.hpp"
#include "match/MatchRules.hpp"

namespace {

// The winner's score is the higher one, and a tie gives the shared score under the name "Both",
// even at 0 to 0.
TEST(MatchResultTest, HigherScoreWinsAndEqualScoresMakeBothTheWinner) {
    struct Case {
        int p1, p2;
        std::string name;
        int score;
    };
    const Case cases[] = {
        {5, 3, "Player 1", 5}, {3, 5, "Player 2", 5}, {7, 7, "Both", 7},
        {0, 0, "Both", 0},     {1, 0, "Player 1", 1}, {0, 1, "Player 2", 1},
    };
    for (const Case& c : cases) {
        const MatchResult result = MatchResult::decide(c.p1, c.p2);
        EXPECT_EQ(result.winnerName, c.name) << c.p1 << " to " << c.p2;
        EXPECT_EQ(result.winnerScore, c.score) << c.p1 << " to " << c.p2;
    }
}

// The winner first, with the computer's level when it won; a tie said plainly.
TEST(MatchResultTest, HeadlineNamesTheWinnerAndBothScoresAndTheLineUpWhoPlayed) {
    using Side = MatchResult::Side;
    struct Case {
        Side one, two;
        const char* headline;
        const char* lineUp;
    };
    // The headline puts the winner's score first, whichever side it was, so 32 against 59 reads
    // "59 to 32". A computer's level appears there only when it won; a beaten computer, or one in
    // a draw, is named in the line-up alone. Negative scores are compared and printed like others.
    const Case cases[] = {
        {{32, "keyboard and mouse", ""},
         {59, "computer (hard)", "hard"},
         "Player 2 (computer, hard) won, 59 to 32",
         "Player 1: keyboard and mouse   \xC2\xB7   Player 2: computer (hard)"},
        {{12, "Xbox Wireless Controller", ""},
         {3, "computer (easy)", "easy"},
         "Player 1 won, 12 to 3",
         "Player 1: Xbox Wireless Controller   \xC2\xB7   Player 2: computer (easy)"},
        {{40, "computer (normal)", "normal"},
         {40, "keyboard, arrow keys", ""},
         "A draw, 40 to 40",
         "Player 1: computer (normal)   \xC2\xB7   Player 2: keyboard, arrow keys"},
        {{0, "", ""}, {0, "", ""}, "A draw, 0 to 0", ""},
        {{-2, "", ""},
         {1, "PS4 Controller", ""},
         "Player 2 won, 1 to -2",
         "Player 1   \xC2\xB7   Player 2: PS4 Controller"},
    };
    for (const Case& c : cases) {
        const MatchResult result = MatchResult::decide(c.one, c.two);
        EXPECT_EQ(result.headline(), c.headline);
        EXPECT_EQ(result.lineUp(), c.lineUp) << c.headline;
    }
}

TEST(MatchRulesTest, ClockReadsWholeMinutesAndTheSecondsOfTheMinute) {
    struct Case {
        float left;
        const char* text;
    };
    // Fractions are cut off, not rounded: 119.98 s is 119 whole seconds, hence 1 : 59. Seconds get
    // no leading zero, and a time just below zero still reads 0 : 0.
    const Case cases[] = {
        {120.f, "2 : 0"},   {119.98f, "1 : 59"}, {65.3f, "1 : 5"}, {60.f, "1 : 0"},
        {59.99f, "0 : 59"}, {0.4f, "0 : 0"},     {0.f, "0 : 0"},   {-0.01f, "0 : 0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchRules::clockText(c.left), c.text) << c.left << " s left";
    }
}

TEST(MatchRulesTest, PopupTextAndSizeGrowWithThePointsUpToTheCap) {
    struct Case {
        int points;
        const char* text;
        unsigned int size;
    };
    // The size is 24 plus 4 for each point, up to 80: 10 points give 64, 14 reach the cap, and 20
    // stay at 80 instead of 104. The text has no cap, and from 11 points it gains an exclamation
    // mark.
    const Case cases[] = {
        {0, "+0", 24},    {1, "+1", 28},    {10, "+10", 64},  {11, "+11!", 68},
        {13, "+13!", 76}, {14, "+14!", 80}, {20, "+20!", 80},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MatchRules::popupText(c.points), c.text);
        EXPECT_EQ(MatchRules::popupTextSize(c.points), c.size) << c.points << " points";
    }
}

}  // namespace
