#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/InputManager.hpp"
#include "core/RecordDevice.hpp"
#include "match/MatchWorld.hpp"
#include "replay/ReplayFile.hpp"
#include "replay/ReplayFolder.hpp"
#include "replay/ReplayRecorder.hpp"
#include "replay/ReplayVerifier.hpp"
#include "support/ScratchFolder.hpp"

namespace fs = std::filesystem;

namespace {

// 2026-12-15 20:15:30 UTC: every replay of a test is written in one second.
constexpr std::time_t sameSecond = 1797365730;

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The other side of an online match as the menu names it, with its round trip.
class OnlineStandIn : public RecordDevice {
public:
    std::string name() const override { return "online (Robin, 42 ms)"; }
    void poll() override {}
};

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Two games recording into one folder in the same second, as two processes
// with their own ids, or with one id (a process id used again, another
// machine on a shared folder): no replay replaces another.
TEST(ReplayFolderTest, TwoWritersInOneSecondKeepEveryReplay) {
    for (const bool sameId : {false, true}) {
        SCOPED_TRACE(sameId ? "one process id" : "two process ids");
        ScratchFolder scratch("replay-two-writers");
        ReplayFolder first(scratch.path("replays"));
        ReplayFolder second(scratch.path("replays"));
        first.processId = 4001;
        second.processId = sameId ? 4001 : 4002;
        std::set<std::string> written;
        for (int match = 0; match < 3; ++match) {
            written.insert(first.add(bytesOf("first " + std::to_string(match)), sameSecond));
            written.insert(second.add(bytesOf("second " + std::to_string(match)), sameSecond));
        }
        EXPECT_EQ(written.size(), 6u);
        const std::vector<std::string> names = namesIn(scratch.path("replays"));
        ASSERT_EQ(names.size(), 6u);
        std::set<std::string> contents;
        for (const std::string& name : names) {
            EXPECT_EQ(name.rfind("20261215-201530-400", 0), 0u) << name;
            EXPECT_EQ(fs::path(name).extension(), ".vkreplay") << name;
            contents.insert(scratch.read("replays/" + name));
        }
        EXPECT_EQ(contents.size(), 6u) << "a replay was written over another";
    }
}

TEST(ReplayFolderTest, TemporariesOfGamesGoneAreRemovedAndOthersLeftAlone) {
    ScratchFolder scratch("replay-stale");
    ReplayFolder folder(scratch.path());
    folder.processId = 5000;
    folder.running = [](int pid) { return pid == 5000 || pid == 5001; };
    const std::string gone = scratch.write("20261215-201530-4999-000.vkreplay.4999.tmp", "half");
    const std::string writing =
        scratch.write("20261215-201530-5001-000.vkreplay.5001.tmp", "being written");
    const std::string notOurs = scratch.write("notes.4999.tmp", "someone's");
    folder.add(bytesOf("whole"), sameSecond);
    folder.tidy(20);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(writing));
    EXPECT_TRUE(fs::exists(notOurs));
    EXPECT_EQ(
        namesIn(scratch.path()),
        (std::vector<std::string>{"20261215-201530-5000-000.vkreplay",
                                  "20261215-201530-5001-000.vkreplay.5001.tmp", "notes.4999.tmp"}));
}

TEST(ReplayFolderTest, TheNewestAreKeptAndAnotherGamesTemporaryStays) {
    ScratchFolder scratch("replay-prune");
    ReplayFolder folder(scratch.path());
    const std::string writing = scratch.write("20000101-000000-77-000.vkreplay.77.tmp", "busy");
    folder.running = [](int pid) { return pid == 77; };
    std::vector<std::string> written;
    for (int i = 0; i < 25; ++i) {
        written.push_back(folder.add(bytesOf(std::to_string(i)), sameSecond + i));
        folder.tidy(20);
    }
    std::vector<std::string> kept;
    for (const std::string& name : namesIn(scratch.path())) {
        if (fs::path(name).extension() == ".vkreplay") {
            kept.push_back(scratch.path(name));
        }
    }
    EXPECT_EQ(kept, std::vector<std::string>(written.begin() + 5, written.end()));
    EXPECT_TRUE(fs::exists(writing));
    // 0 keeps them all.
    folder.add(bytesOf("one more"), sameSecond + 30);
    folder.tidy(0);
    EXPECT_EQ(namesIn(scratch.path()).size(), 22u);
}

// Recorders following the same matches, as two games would, each writes
// every match into the one folder.
TEST(ReplayRecorderTest, TwoRecordersInOneFolderKeepAllTheirMatches) {
    ScratchFolder scratch("replay-recorders");
    MatchWorld world;
    std::ostringstream messages;
    ReplayRecorder first(scratch.path(), "test", ReplayRecorder::kept, messages);
    ReplayRecorder second(scratch.path(), "test", ReplayRecorder::kept, messages);
    first.folder.processId = 6001;
    second.folder.processId = 6002;
    for (ReplayRecorder* recorder : {&first, &second}) {
        recorder->folder.running = [](int) { return true; };
        recorder->now = [] { return sameSecond; };
    }
    auto before = world.application->afterSimulationFrame;
    world.application->afterSimulationFrame = [&, before] {
        before();
        const auto* match = dynamic_cast<const GameState*>(world.states().current);
        first.afterFrame(match);
        second.afterFrame(match);
    };
    for (int match = 0; match < 3; ++match) {
        world.startMatch();
        world.frames(10 + match);
        world.states().switchState("bench");
        world.frame();
    }
    EXPECT_EQ(messages.str(), "");
    EXPECT_EQ(first.written().size(), 3u);
    EXPECT_EQ(second.written().size(), 3u);
    const std::vector<std::string> names = namesIn(scratch.path());
    ASSERT_EQ(names.size(), 6u);
    for (const std::string& name : names) {
        const Replay replay = ReplayFile::load(scratch.path(name));
        EXPECT_GE(replay.frames.size(), 9u) << name;
        EXPECT_EQ(replay.levelName, "arena.tmx");
    }
}

// The replay written as a match ends holds who played it and its final
// score, and is named after its arena and that score.
TEST(ReplayRecorderTest, AReplayKeepsWhoPlayedAndTheFinalScore) {
    ScratchFolder scratch("replay-result");
    MatchWorld world;
    std::ostringstream messages;
    ReplayRecorder recorder(scratch.path(), "test", ReplayRecorder::kept, messages);
    recorder.folder.processId = 4242;
    recorder.now = [] { return sameSecond; };
    auto before = world.application->afterSimulationFrame;
    world.application->afterSimulationFrame = [&, before] {
        before();
        recorder.afterFrame(dynamic_cast<const GameState*>(world.states().current));
    };
    InputManager::instance().slot(1).device = std::make_unique<OnlineStandIn>();
    world.startMatch();
    world.frames(10);
    world.state().players[0].score = 22;
    world.state().players[1].score = 11;
    world.frames(2);
    world.states().switchState("bench");
    world.frame();
    ASSERT_EQ(recorder.written().size(), 1u) << messages.str();
    EXPECT_EQ(fs::path(recorder.written()[0]).filename(),
              "20261215-201530-arena-22-11-4242-000.vkreplay");
    const Replay replay = ReplayFile::load(recorder.written()[0]);
    EXPECT_EQ(replay.arenaName, "arena");
    // The round trip was of that moment only.
    EXPECT_EQ(replay.players, (std::array<std::string, 2>{"Pad One", "online (Robin)"}));
    EXPECT_EQ(replay.slots[1], "online (Robin, 42 ms)");

    // Watching that replay records nothing more.
    ReplayVerifier verifier(std::make_shared<const Replay>(replay), "test",
                            MatchWorld::fixture("arena.tmx"));
    verifier.verify(*world.application);
    world.states().switchState("bench");
    world.frame();
    EXPECT_EQ(recorder.written().size(), 1u);
    EXPECT_EQ(namesIn(scratch.path()).size(), 1u);
    EXPECT_EQ(replay.scores, (std::array<std::uint32_t, 2>{22, 11}));
}

// Arena names go into file names with nothing a file system or a shell
// minds, and no dash that would run into the next part of the name.
TEST(ReplayFolderTest, ArenaNamesAreMadeFileSafe) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Crypt", "Crypt"},
        {"Old Crypt", "Old_Crypt"},
        {"../up-and/down", "up_and_down"},
        {"", "arena"},
        {"\xC3\xA9glise", "glise"},
        {std::string(80, 'x'), std::string(32, 'x')},
    };
    for (const auto& [arena, safe] : cases) {
        EXPECT_EQ(ReplayFolder::fileSafe(arena), safe) << arena;
    }
}

// Without a home folder the replays are not kept, and the game says so
// once, rather than writing them under the working folder.
TEST(ReplayRecorderTest, WithoutAHomeFolderNothingIsWrittenAndThatIsSaidOnce) {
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
    const std::string folder = ReplayRecorder::defaultFolder();
    ::setenv("HOME", "relative/home", 1);
    const std::string relative = ReplayRecorder::defaultFolder();
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "data", 1);
    const std::string home = ReplayRecorder::defaultFolder();
    ::setenv("XDG_DATA_HOME", "/data", 1);
    const std::string data = ReplayRecorder::defaultFolder();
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
        MatchWorld world;
        std::ostringstream messages;
        ReplayRecorder recorder(folder, "test", ReplayRecorder::kept, messages);
        auto after = world.application->afterSimulationFrame;
        world.application->afterSimulationFrame = [&, after] {
            after();
            recorder.afterFrame(dynamic_cast<const GameState*>(world.states().current));
        };
        for (int match = 0; match < 2; ++match) {
            world.startMatch();
            world.frames(5);
            world.states().switchState("bench");
            world.frame();
        }
        EXPECT_EQ(messages.str(),
                  "No home folder (HOME and XDG_DATA_HOME are not set): replays are not kept\n");
        EXPECT_TRUE(recorder.written().empty());
    }
    EXPECT_FALSE(fs::exists(local));
    std::error_code ignored;
    fs::remove_all(local, ignored);
}

}  // namespace
