/*
 * Plays a whole two-player match from made-up gamepad input, twice over, and demands the same
 * result both times. The axes depend on nothing but the frame number, so a difference between runs
 * must come from the game itself. Each frame sets the pads first and then advances the match,
 * until the game state is no longer the current one. The result on the end screen is then checked
 * against the scores seen during play.
 */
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

    // Leaves out birdsAliveAfterwards, which the test checks by itself.
    bool operator==(const Outcome& other) const {
        return playerOneScore == other.playerOneScore && playerTwoScore == other.playerTwoScore &&
               birdsSpawned == other.birdsSpawned && winnerName == other.winnerName &&
               winnerScore == other.winnerScore;
    }
};

// Both players sweep left and right under the bird wall, aiming up and
// throwing about twice a second, out of step with each other.
void drivePads(FakeGamepadBackend& pads, int frame) {
    for (PadId pad = 0; pad < 2; ++pad) {
        // Integer division changes direction every 150 frames: in frames 0 to 149 pad 0 goes right
        // and pad 1 left, and from frame 150 they swap.
        const bool goingRight = (frame / 150 + pad) % 2 == 0;
        pads.setAxis(pad, PadAxis::LeftX, goingRight ? 0.7f : -0.7f);
        pads.setAxis(pad, MatchWorld::aimX, 0.f);
        pads.setAxis(pad, MatchWorld::aimY, -1.f);
        // The trigger is down for one frame in 31: pad 0 throws in frames 0, 31 and 62, pad 1 in
        // frames 15, 46 and 77.
        pads.setAxis(pad, MatchWorld::throwTrigger, (frame + 16 * pad) % 31 == 0 ? 1.f : 0.f);
    }
}

Outcome playScriptedMatch() {
    MatchWorld match;
    match.startMatch();
    Outcome outcome;
    int frame = 0;
    while (match.states().current == &match.game()) {
        drivePads(match.world.pads, frame++);
        match.frame();
        // The frame just played may have left the game state, so the scores and the bird count
        // kept are those after the last frame that ended in it.
        if (match.states().current == &match.game()) {
            outcome.playerOneScore = MatchWorld::player("Player 1")->score;
            outcome.playerTwoScore = MatchWorld::player("Player 2")->score;
            outcome.birdsSpawned = match.game().birdCounter;
        }
    }
    outcome.winnerName = match.end().winnerName;
    outcome.winnerScore = match.end().winnerScore;
    // Read while match still exists, so the birds must be gone by the end screen and not merely
    // once the world is destroyed.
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
