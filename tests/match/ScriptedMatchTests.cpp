#include <gtest/gtest.h>

#include "actors/Bird.hpp"
#include "match/MatchResult.hpp"
#include "match/MatchWorld.hpp"

namespace {

struct Outcome {
    int playerOneScore = 0;
    int playerTwoScore = 0;
    int birdsSpawned = 0;
    std::string winnerName;
    int winnerScore = 0;
    int birdsAliveAfterwards = 0;

    bool operator==(const Outcome& other) const {
        return playerOneScore == other.playerOneScore && playerTwoScore == other.playerTwoScore &&
               birdsSpawned == other.birdsSpawned && winnerName == other.winnerName &&
               winnerScore == other.winnerScore;
    }
};

Outcome playScriptedMatch() {
    MatchWorld match;
    match.startMatch();
    Outcome outcome;
    int frame = 0;
    while (match.states().current == &match.game()) {
        MatchWorld::sweepAndThrow(match.world.pads, frame++);
        match.frame();
        if (match.states().current == &match.game()) {
            outcome.playerOneScore = MatchWorld::player("Player 1")->score;
            outcome.playerTwoScore = MatchWorld::player("Player 2")->score;
            outcome.birdsSpawned = match.game().birdCounter;
        }
    }
    outcome.winnerName = match.end().winnerName;
    outcome.winnerScore = match.end().winnerScore;
    outcome.birdsAliveAfterwards = Bird::liveCount;
    return outcome;
}

TEST(ScriptedMatchTest, AFixedSeedPlaysTheSameMatchToTheEndScreenEveryTime) {
    const Outcome first = playScriptedMatch();
    const Outcome second = playScriptedMatch();

    EXPECT_TRUE(first == second) << first.playerOneScore << ":" << first.playerTwoScore << " vs "
                                 << second.playerOneScore << ":" << second.playerTwoScore;
    EXPECT_GT(first.playerOneScore + first.playerTwoScore, 0) << "the script scores";
    EXPECT_GT(first.birdsSpawned, 30);
    const MatchResult expected = MatchResult::decide(first.playerOneScore, first.playerTwoScore);
    EXPECT_EQ(first.winnerName, expected.winnerName);
    EXPECT_EQ(first.winnerScore, expected.winnerScore);
    EXPECT_EQ(first.birdsAliveAfterwards, 0);
    std::cout << "scripted match: " << first.playerOneScore << " to " << first.playerTwoScore
              << ", " << first.birdsSpawned << " birds\n";
}

}  // namespace
