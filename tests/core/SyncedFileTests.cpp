/*
 * Checks the names SyncedFile gives its temporary files, its test for a running process and its
 * writing of a file. The names are tested in both directions, since a path and a process id joined
 * into a name must come apart into the same two values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "core/SyncedFile.hpp"
#include "support/ScratchFolder.hpp"

TEST(SyncedFileTest, ATemporaryNameSaysItsFileAndItsProcess) {
    EXPECT_EQ(SyncedFile::temporaryFor("/a/settings.toml", 4242).string(),
              "/a/settings.toml.4242.tmp");
    struct Case {
        std::string name;
        std::optional<SyncedFile::Temporary> read;
    };
    // The id is what stands between ".tmp" and the dot before it, so "x.vkreplay.7.tmp" splits
    // into "x.vkreplay" and 7. A missing id, an empty file name, a letter among the digits, an id
    // of eleven digits or anything after ".tmp" gives no result.
    const Case cases[] = {
        {"settings.toml.4242.tmp", SyncedFile::Temporary{"settings.toml", 4242}},
        {"x.vkreplay.7.tmp", SyncedFile::Temporary{"x.vkreplay", 7}},
        {"settings.toml.tmp", std::nullopt},
        {".4242.tmp", std::nullopt},
        {"settings.toml.42a.tmp", std::nullopt},
        {"settings.toml.12345678901.tmp", std::nullopt},
        {"settings.toml.4242.tmp~", std::nullopt},
        {"settings.toml", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto read = SyncedFile::temporaryOf(c.name);
        ASSERT_EQ(read.has_value(), c.read.has_value());
        if (read) {
            EXPECT_EQ(read->file, c.read->file);
            EXPECT_EQ(read->process, c.read->process);
        }
    }
}

TEST(SyncedFileTest, ThisProcessRunsAndNonePastTheLargestIdDoes) {
    EXPECT_TRUE(SyncedFile::processRunning(static_cast<long>(::getpid())));
    EXPECT_FALSE(SyncedFile::processRunning(999999999));
    // POSIX kill() takes 0 and -1 as groups of processes, not as one process, so neither may count
    // as a running id.
    EXPECT_FALSE(SyncedFile::processRunning(0));
    EXPECT_FALSE(SyncedFile::processRunning(-1));
}

TEST(SyncedFileTest, AFileIsWrittenAnewWholeWithThePermissionsItReplaces) {
    const ScratchFolder scratch("synced-file");
    // The old text is longer than the new one, so a write that did not cut the file would leave a
    // tail behind "new".
    const std::string path = scratch.write("file.1.tmp", "what an earlier process left");
    ASSERT_EQ(SyncedFile::write(path, "new", 3, 0600), "");
    EXPECT_EQ(scratch.read("file.1.tmp"), "new");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // An empty string means success; a failure comes back as a text that is not empty.
    const std::string inMissingFolder = scratch.path("missing/file.1.tmp");
    EXPECT_NE(SyncedFile::write(inMissingFolder, "x", 1), "");
}
