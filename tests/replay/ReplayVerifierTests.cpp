#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/LogicalControls.hpp"
#include "match/MatchWorld.hpp"
#include "replay/ReplayFile.hpp"
#include "replay/ReplayVerifier.hpp"

namespace {

constexpr std::uint16_t pauseBit = 1u << controls::pauseButton;

// A match of the fixture arena in the game's own frame loop.
class ReplayVerifierTest : public ::testing::Test {
protected:
    // A 120-frame replay of players who only walk about; its checksums
    // those the game computes for it.
    Replay quietReplay() {
        Replay replay;
        replay.gameVersion = "test";
        replay.levelName = "arena.tmx";
        replay.levelHash = ReplayFile::fileHash(MatchWorld::fixture("arena.tmx"));
        replay.seed = 77;
        replay.matchFrames = 7201;
        replay.slots = {"Pad One", "Pad Two"};
        for (int frame = 0; frame < 120; ++frame) {
            std::array<InputRecord, Replay::slotCount> records{};
            records[0].axes[controls::moveXAxis] = frame < 60 ? 100 : -100;
            records[1].axes[controls::moveYAxis] = 80;
            replay.frames.push_back(records);
        }
        replay.checksums = checksumsOf(replay);
        return replay;
    }

    // The world checksum after every 60th frame as the game plays the replay.
    std::vector<std::uint64_t> checksumsOf(const Replay& replay) {
        auto shared = std::make_shared<const Replay>(replay);
        ReplayVerifier verifier(shared, "test", MatchWorld::fixture("arena.tmx"));
        std::vector<std::uint64_t> checksums;
        const auto take = [&] {
            const GameState& game = match.game();
            if (game.playedFrames == 60 * (checksums.size() + 1)) {
                checksums.push_back(game.checksum);
            }
        };
        verifier.start(*match.application);
        take();
        while (verifier.playing()) {
            verifier.step(*match.application);
            take();
        }
        EXPECT_EQ(match.game().playedFrames, replay.frames.size());
        return checksums;
    }

    ReplayVerifier::Outcome verify(const Replay& replay) {
        ReplayVerifier verifier(std::make_shared<const Replay>(replay), "test",
                                MatchWorld::fixture("arena.tmx"));
        return verifier.verify(*match.application);
    }

    MatchWorld match;
};

TEST_F(ReplayVerifierTest, AReplayVerifiesAndAChangedRecordIsFound) {
    Replay replay = quietReplay();
    ASSERT_EQ(replay.checksums.size(), 2u);
    EXPECT_TRUE(verify(replay).same);
    replay.frames[70][1].axes[controls::moveXAxis] = 100;
    const ReplayVerifier::Outcome outcome = verify(replay);
    EXPECT_FALSE(outcome.same);
    EXPECT_FALSE(outcome.stoodStill);
    EXPECT_EQ(outcome.frame, 120u);
}

// An online match plays on through a pause press and records it; played
// back alone it must not open the pause menu and stand the world still.
TEST_F(ReplayVerifierTest, APausePressInTheRecordPausesNothing) {
    Replay replay = quietReplay();
    for (int slot = 0; slot < Replay::slotCount; ++slot) {
        replay.frames[30 + slot][slot].pressed |= pauseBit;
        for (int frame = 30 + slot; frame < 40; ++frame) {
            replay.frames[frame][slot].held |= pauseBit;
        }
    }
    const ReplayVerifier::Outcome outcome = verify(replay);
    EXPECT_TRUE(outcome.same) << "stood still at frame " << outcome.frame << " after "
                              << outcome.steps << " frames";
    EXPECT_FALSE(match.game().pausedByPlayer());
    EXPECT_EQ(match.game().playedFrames, 120u);
}

// Whatever holds the world, the check ends within the frames recorded and
// a few more, and says where the match stood.
TEST_F(ReplayVerifierTest, AMatchThatStandsStillEndsTheCheck) {
    const Replay replay = quietReplay();
    ReplayVerifier verifier(std::make_shared<const Replay>(replay), "test",
                            MatchWorld::fixture("arena.tmx"));
    verifier.start(*match.application);
    for (int frame = 0; frame < 20; ++frame) {
        verifier.step(*match.application);
    }
    // The window's focus lost opens the pause menu, which nothing closes.
    match.game().focusLost();
    ASSERT_TRUE(match.game().pausedByPlayer());
    const ReplayVerifier::Outcome outcome = verifier.finish(*match.application);
    EXPECT_FALSE(outcome.same);
    EXPECT_TRUE(outcome.stoodStill);
    EXPECT_EQ(outcome.frame, 20u);
    EXPECT_EQ(outcome.steps, replay.frames.size() + ReplayVerifier::spareSteps);
    EXPECT_FALSE(verifier.playing());
    EXPECT_TRUE(verifier.stoodStill());
}

}  // namespace
