#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/ReplayCommands.hpp"
#include "core/InputManager.hpp"
#include "core/RecordDevice.hpp"
#include "match/MatchWorld.hpp"
#include "replay/MatchReplayFile.hpp"
#include "replay/MatchReplayRecorder.hpp"
#include "replay/MatchReplayVerifier.hpp"
#include "replay/ReplayPlayback.hpp"
#include "support/ScratchFolder.hpp"

namespace fs = std::filesystem;

namespace {

// 2026-12-15 20:15:30 UTC: every replay of a test is written in one second.
constexpr std::time_t sameSecond = 1797365730;

// The other side of an online match as the menu names it, with its round trip.
class OnlineStandIn : public RecordDevice {
public:
    std::string name() const override { return "online (Robin, 42 ms)"; }
    void poll() override {}
};

MatchReplayVerifier::Outcome verify(const MatchReplay& replay) {
    return MatchReplayVerifier(std::make_shared<const MatchReplay>(replay),
                               MatchWorld::fixture("arena.tmx"))
        .finish();
}

// Each match of the game screen ends (here left for another screen) in frames of the world.
void playMatches(MatchWorld& world, int matches, int frames) {
    for (int match = 0; match < matches; ++match) {
        world.startMatch();
        world.frames(frames + match);
        world.states().switchState("bench");
        world.frame();
    }
}

}  // namespace

// Recorders following the same matches, as two games would, each writes
// every match into the one folder, and each replay plays the match again.
TEST(GameRecordingTest, TwoRecordersInOneFolderKeepAllTheirMatches) {
    ScratchFolder scratch("replay-recorders");
    std::ostringstream messages;
    MatchReplayRecorder first(scratch.path(), "test", MatchReplayRecorder::kept, messages);
    MatchReplayRecorder second(scratch.path(), "test", MatchReplayRecorder::kept, messages);
    first.folder.processId = 6001;
    second.folder.processId = 6002;
    for (MatchReplayRecorder* recorder : {&first, &second}) {
        recorder->folder.running = [](long) { return true; };
        recorder->now = [] { return sameSecond; };
    }
    MatchWorld world;
    ReplayCommands::recordInto(world.game(), first);
    ReplayCommands::recordInto(world.game(), second);
    playMatches(world, 3, 10);
    EXPECT_EQ(messages.str(), "");
    EXPECT_EQ(first.written().size(), 3u);
    EXPECT_EQ(second.written().size(), 3u);
    const std::vector<std::string> names = namesIn(scratch.path());
    ASSERT_EQ(names.size(), 6u);
    for (const std::string& name : names) {
        const MatchReplay replay = MatchReplayFile::load(scratch.path(name));
        EXPECT_GE(replay.frames.size(), 9u) << name;
        EXPECT_EQ(replay.levelName, "arena.tmx");
        EXPECT_TRUE(verify(replay).same) << name;
    }
}

// The replay written as a match ends holds who played it and its final
// score, and is named after its arena and that score; watching it records
// nothing more.
TEST(GameRecordingTest, AReplayKeepsWhoPlayedAndTheFinalScoreAndWatchingItRecordsNothing) {
    ScratchFolder scratch("replay-result");
    std::ostringstream messages;
    MatchReplayRecorder recorder(scratch.path(), "test", MatchReplayRecorder::kept, messages);
    recorder.folder.processId = 4242;
    recorder.now = [] { return sameSecond; };
    MatchWorld world;
    ReplayCommands::recordInto(world.game(), recorder);
    InputManager::instance().slot(1).device = std::make_unique<OnlineStandIn>();
    world.startMatch();
    world.frames(10);
    world.state().players[0].score = 22;
    world.state().players[1].score = 11;
    world.frames(2);
    const std::uint32_t played = world.state().frame;
    world.states().switchState("bench");
    world.frame();
    ASSERT_EQ(recorder.written().size(), 1u) << messages.str();
    EXPECT_EQ(fs::path(recorder.written()[0]).filename(),
              "20261215-201530-arena-22-11-4242-000.vkreplay");
    const MatchReplay replay = MatchReplayFile::load(recorder.written()[0]);
    EXPECT_EQ(replay.arenaName, "arena");
    // The round trip was of that moment only.
    EXPECT_EQ(replay.players[0], "Pad One");
    EXPECT_EQ(replay.players[1], "online (Robin)");
    EXPECT_EQ(replay.slots[0], "Pad One");
    EXPECT_EQ(replay.slots[1], "online (Robin, 42 ms)");
    EXPECT_EQ(replay.scores[0], 22);
    EXPECT_EQ(replay.scores[1], 11);
    EXPECT_EQ(replay.frames.size(), played);

    InputManager& input = InputManager::instance();
    std::unique_ptr<InputDevice> seats[] = {std::move(input.slot(0).device),
                                            std::move(input.slot(1).device)};
    ReplayPlayback playback(std::make_shared<const MatchReplay>(replay),
                            MatchWorld::fixture("arena.tmx"));
    playback.start(*world.application);
    playback.finish(*world.application);
    EXPECT_EQ(playback.playedFrames(), replay.frames.size());
    world.states().switchState("bench");
    world.frame();
    EXPECT_EQ(recorder.written().size(), 1u);
    EXPECT_EQ(namesIn(scratch.path()).size(), 1u);
    // With the players back in their seats, the next match is recorded again.
    input.slot(0).device = std::move(seats[0]);
    input.slot(1).device = std::move(seats[1]);
    playMatches(world, 1, 5);
    EXPECT_EQ(recorder.written().size(), 2u);
}

// Without a home folder the replays are not kept, and the game says so
// once, rather than writing them under the working folder.
TEST(GameRecordingTest, WithoutAHomeFolderNothingIsWrittenAndThatIsSaidOnce) {
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
        const char* value = std::getenv(name);
        saved.push_back(
            {name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
        ::unsetenv(name);
    }
    const std::string folder = MatchReplayRecorder::defaultFolder();
    ::setenv("HOME", "relative/home", 1);
    const std::string relative = MatchReplayRecorder::defaultFolder();
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "data", 1);
    const std::string home = MatchReplayRecorder::defaultFolder();
    ::setenv("XDG_DATA_HOME", "/data", 1);
    const std::string data = MatchReplayRecorder::defaultFolder();
    for (const Saved& variable : saved) {
        if (variable.value) {
            ::setenv(variable.name, variable.value->c_str(), 1);
        } else {
            ::unsetenv(variable.name);
        }
    }
    EXPECT_EQ(folder, "");
    EXPECT_EQ(relative, "");
    EXPECT_EQ(home, "/home/player/.local/share/vesperkin/replays");
    EXPECT_EQ(data, "/data/vesperkin/replays");

    // The working folder (the tests' fixtures/bin) gets nothing either.
    const fs::path local = fs::current_path() / ".local";
    ASSERT_FALSE(fs::exists(local));
    {
        std::ostringstream messages;
        MatchReplayRecorder recorder(folder, "test", MatchReplayRecorder::kept, messages);
        MatchWorld world;
        ReplayCommands::recordInto(world.game(), recorder);
        playMatches(world, 2, 5);
        EXPECT_EQ(messages.str(),
                  "No home folder (HOME and XDG_DATA_HOME are not set): replays are not kept\n");
        EXPECT_TRUE(recorder.written().empty());
    }
    EXPECT_FALSE(fs::exists(local));
    std::error_code ignored;
    fs::remove_all(local, ignored);
}
