/*
 * Checks how ReplayFolder names, stores and clears out replay files, using a scratch folder on
 * disk for the file tests. add writes one replay and returns its path, and tidy then removes
 * leftover temporaries and the oldest replays beyond a limit. The tests set processId and the
 * running callback by hand, so one test process can play several games, living or gone. Times are
 * passed in as well, which makes the expected file names fixed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "replay/ReplayFolder.hpp"
#include "support/ScratchFolder.hpp"

namespace fs = std::filesystem;

namespace {

// 2026-12-15 20:15:30 UTC: every replay of a test is written in one second.
constexpr std::time_t sameSecond = 1797365730;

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
        // Being a set, it shrinks if add returns one path twice, so six entries mean six different
        // names.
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
            // The prefix is the time in UTC and the digits that 4001 and 4002 share, so it fits
            // both runs of the loop.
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
    // This also ends in the id of a game that is gone, but does not begin like a replay's name, so
    // tidy must leave it.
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
    // The name is dated before all the replays below, so pruning that counted temporaries would
    // remove it first.
    const std::string writing = scratch.write("20000101-000000-77-000.vkreplay.77.tmp", "busy");
    folder.running = [](int pid) { return pid == 77; };
    std::vector<std::string> written;
    for (int i = 0; i < 25; ++i) {
        // One second more for each replay makes the order of the names the order of their age.
        written.push_back(folder.add(bytesOf(std::to_string(i)), sameSecond + i));
        folder.tidy(20);
    }
    std::vector<std::string> kept;
    for (const std::string& name : namesIn(scratch.path())) {
        if (fs::path(name).extension() == ".vkreplay") {
            kept.push_back(scratch.path(name));
        }
    }
    // With 25 written and 20 kept, the first five are gone. The comparison also needs namesIn to
    // list the names in ascending order.
    EXPECT_EQ(kept, std::vector<std::string>(written.begin() + 5, written.end()));
    EXPECT_TRUE(fs::exists(writing));
    // 0 keeps them all.
    folder.add(bytesOf("one more"), sameSecond + 30);
    folder.tidy(0);
    // The 22 are the 20 kept before, the one just added and the temporary of process 77.
    EXPECT_EQ(namesIn(scratch.path()).size(), 22u);
}

// Arena names go into file names with nothing a file system or a shell
// minds, and no dash that would run into the next part of the name.
TEST(ReplayFolderTest, ArenaNamesAreMadeFileSafe) {
    // Unsuitable characters at the start are dropped, while those between letters become an
    // underscore, so "../up-and/down" gives "up_and_down". The two bytes of an accented letter
    // vanish at the start of a name, an empty name becomes "arena", and 80 characters are cut to
    // 32.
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

}  // namespace
