/*
 * Checks how a settings file is written whole and read back, on real files in a new folder for
 * each test. The writes go through WholeFile::write with a made-up process number, an answer to
 * which other processes run and, in one test, a hook before the rename, so that a clash of two
 * games plays out in a single thread. An empty text from a write means success; anything else says
 * what failed. The results are then judged on the disk: content, permissions, links and the names
 * left in the folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "settings/WholeFile.hpp"

namespace fs = std::filesystem;

namespace {

class WholeFileTest : public ::testing::Test {
protected:
    // The overload with an error code keeps a failed removal from throwing out of a destructor,
    // which would end the whole test run.
    ~WholeFileTest() override {
        std::error_code error;
        fs::remove_all(folder, error);
    }

    static std::string contentOf(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void put(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A process of the given number, whichever processes run.
    static WholeFile::Processes process(long own, bool othersRunning = true) {
        return {own, [othersRunning](long) { return othersRunning; }, nullptr};
    }

    static fs::path madeFolder() {
        char pattern[] = "/tmp/vesperkin-whole-file-XXXXXX";
        return mkdtemp(pattern);
    }

    fs::path folder = madeFolder();
    // Built from folder, so it must stay declared after it: members are initialised in the order
    // they are declared.
    fs::path file = folder / "settings.toml";
};

TEST_F(WholeFileTest, TwoGamesSavingAtOnceBothSaveAndTheLastRenameWins) {
    // Replaced when the hook runs, so the later check for an empty text also proves that the
    // second write took place.
    std::string second = "not written";
    WholeFile::Processes first = process(100);
    // The other game writes its whole file while this one is about to rename.
    first.beforeRename = [&] { second = WholeFile::write(file, "second\n", process(200)); };

    EXPECT_EQ(WholeFile::write(file, "first\n", first), "");
    EXPECT_EQ(second, "");
    EXPECT_EQ(contentOf(file), "first\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(WholeFileTest, TemporaryFilesOfProcessesGoneAreRemovedAndOthersLeftAlone) {
    const fs::path gone = WholeFile::temporaryFor(file, 300);
    const fs::path running = WholeFile::temporaryFor(file, 400);
    // This path is also the one a write by process 500 uses, so the half text there must not end
    // up in the new file.
    const fs::path sameNumber = WholeFile::temporaryFor(file, 500);
    const fs::path notOne = folder / "settings.toml.backup.tmp";
    const fs::path otherFile = WholeFile::temporaryFor(folder / "recent-hosts.txt", 300);
    for (const fs::path& each : {gone, running, sameNumber, notOne, otherFile}) {
        put(each, "half a fi");
    }
    WholeFile::Processes self = process(500);
    self.running = [](long other) { return other == 400; };

    ASSERT_EQ(WholeFile::write(file, "whole\n", self), "");

    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(fs::exists(sameNumber)) << "left by an earlier process of this number";
    EXPECT_EQ(contentOf(running), "half a fi") << "still being written";
    EXPECT_TRUE(fs::exists(notOne));
    EXPECT_TRUE(fs::exists(otherFile)) << "another file's";
    EXPECT_EQ(contentOf(file), "whole\n");
}

TEST_F(WholeFileTest, TheFileIsReplacedByARenameAndNeverWrittenOver) {
    put(file, "old\n");
    ::chmod(file.c_str(), 0640);
    // A second name for the old file: written over, it would change too.
    const fs::path oldName = folder / "old-name";
    fs::create_hard_link(file, oldName);

    ASSERT_EQ(WholeFile::write(file, "new\n", process(600)), "");

    EXPECT_EQ(contentOf(file), "new\n");
    EXPECT_EQ(contentOf(oldName), "old\n");
    // The rename brings in a new file, whose mode would come from the umask unless the old one
    // were carried over.
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640)) << "the permissions are kept";

    // Where the temporary file cannot be made, the file stays as it was.
    const fs::path blocked = WholeFile::temporaryFor(file, 700);
    // A folder with something in it at the temporary file's path can neither be opened for writing
    // nor be removed like a single file.
    put(blocked / "inside", "");
    const std::string failure = WholeFile::write(file, "newer\n", process(700));
    EXPECT_NE(failure.find("cannot write " + blocked.string()), std::string::npos) << failure;
    EXPECT_EQ(contentOf(file), "new\n");
}

TEST_F(WholeFileTest, ALinkedFileIsWrittenThroughToItsTarget) {
    const fs::path dotfiles = folder / "dotfiles";
    struct Case {
        const char* what;
        fs::path link;
        fs::path target;
        bool targetThere;
    };
    const Case cases[] = {
        {"relative link", folder / "a" / "settings.toml", dotfiles / "a.toml", true},
        {"link to a file not there yet", folder / "b" / "settings.toml", dotfiles / "b.toml",
         false},
        {"link to a link", folder / "c" / "settings.toml", dotfiles / "c.toml", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(c.link.parent_path());
        fs::create_directories(dotfiles);
        if (c.targetThere) {
            put(c.target, "old\n");
        }
        // The label picks the layout here, so changing its text in the table would turn this case
        // into a plain relative link.
        if (std::string(c.what) == "link to a link") {
            const fs::path middle = folder / "c" / "middle.toml";
            fs::create_symlink(c.target, middle);
            fs::create_symlink("middle.toml", c.link);
        } else {
            // For the first case this makes ../dotfiles/a.toml, which leads to the target only
            // when followed from the link's folder, not from the working directory.
            fs::create_symlink(fs::relative(c.target, c.link.parent_path()), c.link);
        }

        ASSERT_EQ(WholeFile::write(c.link, "new\n", process(800)), "");

        EXPECT_TRUE(fs::is_symlink(c.link));
        EXPECT_EQ(contentOf(c.target), "new\n");
    }
    // A loop of links has no target to write.
    const fs::path loop = folder / "loop.toml";
    fs::create_symlink("loop.toml", loop);
    EXPECT_NE(WholeFile::write(loop, "new\n", process(800)), "");
    EXPECT_TRUE(fs::is_symlink(loop));
}

TEST_F(WholeFileTest, AFileThereThatCannotBeReadIsToldFromAMissingOrLargeOne) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string problem;
        bool unreadable;
    };
    const Case cases[] = {
        {"missing", [] {}, "", false},
        {"a folder", [this] { fs::create_directories(file); }, "cannot be read (", true},
        {"a loop of links", [this] { fs::create_symlink(file.filename(), file); },
         "cannot be read (", true},
        {"too large", [this] { put(file, std::string(2048, 'x')); }, "larger than 1 KiB", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away what the case before made; a link goes without being followed, and a missing
        // file is no error.
        fs::remove_all(file);
        c.make();
        const WholeFile::Reading reading = WholeFile::read(file, 1024);
        // An empty prefix fits every text, so the missing case is decided by the next check, which
        // asks whether both are empty.
        EXPECT_EQ(reading.problem.rfind(c.problem, 0), 0u) << reading.problem;
        EXPECT_EQ(reading.problem.empty(), c.problem.empty()) << reading.problem;
        EXPECT_EQ(reading.unreadable, c.unreadable);
    }
}

}  // namespace
