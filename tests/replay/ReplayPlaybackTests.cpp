#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "core/LogicalControls.hpp"
#include "match/MatchWorld.hpp"
#include "replay/MatchReplayFile.hpp"
#include "replay/MatchReplayRecorder.hpp"
#include "replay/ReplayError.hpp"
#include "replay/ReplayPlayback.hpp"
#include "support/ScratchFolder.hpp"
#include "support/ScriptedMatch.hpp"

namespace {

constexpr std::uint16_t pauseBit = 1u << controls::pauseButton;

// A replay of the scripted match on the fixture arena, recorded from the
// simulation alone, played in the game's own frame loop.
class ReplayPlaybackTest : public ::testing::Test {
protected:
    MatchReplay recorded(std::uint32_t frames = 150) {
        std::ostringstream messages;
        MatchReplayRecorder recorder(folder.path(), "test", 0, messages);
        const sim::MatchConfig config{77, sim::matchFrames(120), {true, true, false, false}};
        const auto simulation = ScriptedMatch::play(recorder, level, config, frames);
        recorder.finish(*simulation, {"Pad One", "Pad Two"});
        EXPECT_EQ(recorder.written().size(), 1u) << messages.str();
        return MatchReplayFile::load(recorder.written().at(0));
    }

    // The match screen's checksum after every 60th frame, then after its
    // last, as it plays the replay.
    std::vector<std::uint64_t> checksumsShown(const MatchReplay& replay) {
        ReplayPlayback playback(std::make_shared<const MatchReplay>(replay), level);
        std::vector<std::uint64_t> checksums;
        playback.start(*match.application);
        while (playback.playing()) {
            playback.step(*match.application);
            if (playback.playedFrames() % 60 == 0) {
                checksums.push_back(match.game().match()->checksum());
            }
        }
        EXPECT_EQ(playback.playedFrames(), replay.frames.size());
        checksums.push_back(match.game().match()->checksum());
        return checksums;
    }

    std::vector<std::uint64_t> checksumsRecorded(const MatchReplay& replay) {
        std::vector<std::uint64_t> checksums = replay.checksums;
        checksums.push_back(replay.lastChecksum);
        return checksums;
    }

    const std::string level = MatchWorld::fixture("arena.tmx");
    ScratchFolder folder{"replay-playback"};
    MatchWorld match;
};

// The match screen plays the match the simulation recorded, frame for frame:
// sticks, pointer aim, throws and dashes all read from the replay, and a
// changed input changes the match from there on.
TEST_F(ReplayPlaybackTest, TheMatchScreenPlaysTheRecordedMatch) {
    MatchReplay replay = recorded();
    ASSERT_EQ(replay.checksums.size(), 2u);
    EXPECT_EQ(checksumsShown(replay), checksumsRecorded(replay));
    EXPECT_FALSE(match.game().pausedByPlayer());
    for (std::size_t slot = 0; slot < 2; ++slot) {
        EXPECT_EQ(match.game().match()->state().players[slot].score, replay.scores[slot]);
    }
    for (std::size_t frame = 125; frame < 135; ++frame) {
        std::int8_t& moveX = replay.frames[frame][1].axes[controls::moveXAxis];
        moveX = static_cast<std::int8_t>(moveX > 0 ? -100 : 100);
    }
    const std::vector<std::uint64_t> changed = checksumsShown(replay);
    EXPECT_EQ(changed.at(1), replay.checksums.at(1));
    EXPECT_NE(changed.at(2), replay.lastChecksum);
}

// An online match plays on through a pause press and records it; played
// back alone it must not open the pause menu and stand the match still.
TEST_F(ReplayPlaybackTest, APauseInTheRecordPausesNothing) {
    MatchReplay replay = recorded(120);
    const std::vector<std::uint64_t> expected = checksumsRecorded(replay);
    for (std::size_t slot = 0; slot < 2; ++slot) {
        for (std::size_t frame = 30 + slot; frame < 40; ++frame) {
            replay.frames[frame][slot].held |= pauseBit;
        }
    }
    EXPECT_EQ(checksumsShown(replay), expected);
    EXPECT_FALSE(match.game().pausedByPlayer());
}

// Whatever holds the match, the playback ends within the frames recorded
// and a few more, and says where the match stood.
TEST_F(ReplayPlaybackTest, AMatchThatStandsStillEndsThePlayback) {
    const MatchReplay replay = recorded(120);
    ReplayPlayback playback(std::make_shared<const MatchReplay>(replay), level);
    playback.start(*match.application);
    while (playback.playedFrames() < 20) {
        playback.step(*match.application);
    }
    // The window's focus lost opens the pause menu, which nothing closes.
    match.game().focusLost();
    ASSERT_TRUE(match.game().pausedByPlayer());
    playback.finish(*match.application);
    EXPECT_TRUE(playback.stoodStill());
    EXPECT_FALSE(playback.playing());
    EXPECT_EQ(playback.playedFrames(), 20u);
    EXPECT_EQ(playback.steps(), replay.frames.size() + ReplayPlayback::spareSteps);
}

// What the match screen would play otherwise than recorded is refused.
TEST_F(ReplayPlaybackTest, AnotherLevelContentOrOtherSlotsAreRefused) {
    const MatchReplay replay = recorded(60);
    MatchReplay otherLevel = replay;
    otherLevel.levelHash ^= 1;
    MatchReplay otherSlots = replay;
    otherSlots.slotsInPlay = {true, false, true, false};
    const struct {
        const MatchReplay& replay;
        std::string message;
    } cases[] = {
        {otherLevel, "the replay was recorded on another arena.tmx than " + level +
                         " holds: the level's content differs"},
        {otherSlots,
         "the replay's match was played in other slots than 1 and 2, the match screen's"},
    };
    for (const auto& each : cases) {
        try {
            ReplayPlayback(std::make_shared<const MatchReplay>(each.replay), level);
            ADD_FAILURE() << "played: " << each.message;
        } catch (const ReplayError& error) {
            EXPECT_EQ(error.what(), each.message);
        }
    }
}

}  // namespace
