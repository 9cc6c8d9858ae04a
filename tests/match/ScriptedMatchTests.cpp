/*
 * Plays a whole match from scripted pad input twice in one process and expects the same result
 * both times. Each run steps frame by frame until the game state gives way, keeping the last
 * counts seen on the way, then reads the winner from the end screen.
 */
#include <gtest/gtest.h>

#include "actors/BatFigure.hpp"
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

    // Leaves out birdsAliveAfterwards, which the test checks separately, for the first run.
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
        // The frame just played may have left the game state, so the counts are read only while it
        // is still current.
        if (match.states().current == &match.game()) {
            outcome.playerOneScore = match.state().players[0].score;
            outcome.playerTwoScore = match.state().players[1].score;
            outcome.birdsSpawned = static_cast<int>(match.state().birdsMade);
        }
    }
    outcome.winnerName = match.end().winnerName;
    outcome.winnerScore = match.end().winnerScore;
    // Counted while match is still in scope, before its destructor runs.
    for (const auto& object : GameObjectManager::instance().objects) {
        outcome.birdsAliveAfterwards += object->getComponent<BatFigure>() != nullptr ? 1 : 0;
    }
    return outcome;
}

TEST(ScriptedMatchTest, AFixedSeedPlaysTheSameMatchToTheEndScreenEveryTime) {
    const Outcome first = playScriptedMatch();
    const Outcome second = playScriptedMatch();

    EXPECT_TRUE(first == second) << first.playerOneScore << ":" << first.playerTwoScore << " vs "
                                 << second.playerOneScore << ":" << second.playerTwoScore;
    // Two matches in which nothing happened would compare equal too; these bounds rule that out.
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
