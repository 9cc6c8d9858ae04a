/*
 * Exercises the list of recently used addresses through its memory, its file and its messages. The
 * fixture supplies a scratch folder, a file path inside it and a stream that collects what load
 * and remember report. One table drives remember and then reads the file back through a second
 * object; the other writes raw text and checks what load accepts. In both tables load runs before
 * the addresses are read, since loading is what fills the list from the file. The single tests at
 * the end cover a missing file, a folder that cannot be made and an object without a path.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "online/RecentHosts.hpp"
#include "support/ScratchFolder.hpp"

namespace fs = std::filesystem;

namespace {

using Addresses = std::vector<std::string>;

class RecentHostsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the stream starts empty and the
    // message checks see one test's output alone. The folder has to stay declared above the file,
    // because members are initialised in declaration order and the path is taken from the folder.
    ScratchFolder folder{"recent-hosts"};
    const std::string file = folder.path("config/recent-hosts.txt");
    std::ostringstream messages;
};

// Addresses used one after the other, and what is kept, newest first.
struct UseCase {
    const char* name;
    Addresses used;
    Addresses kept;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name when a case
// fails, instead of the bytes of the struct.
void PrintTo(const UseCase& c, std::ostream* os) {
    *os << c.name;
}

class RecentHostsUseTest : public RecentHostsTest, public ::testing::WithParamInterface<UseCase> {};

// The same expected list is compared twice, once in memory and once after reading back, so the
// file has to keep the newest-first order as well as the entries.
TEST_P(RecentHostsUseTest, KeepsTheNewestFiveOnceEachAndReadsThemBack) {
    const UseCase& c = GetParam();
    RecentHosts recent(file);
    recent.load(messages);
    for (const std::string& address : c.used) {
        recent.remember(address, messages);
    }
    EXPECT_EQ(recent.addresses(), c.kept);

    // A separate object on the same path starts without the first one's memory, so what it returns
    // has to come from the file.
    RecentHosts later(file);
    later.load(messages);
    EXPECT_EQ(later.addresses(), c.kept)
        << "read back from " << folder.read("config/recent-hosts.txt");
    // Checked last, so it covers both loads and each remember: even the unusable addresses must be
    // turned away without a message.
    EXPECT_EQ(messages.str(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Uses, RecentHostsUseTest,
    ::testing::Values(
        UseCase{"OneAddress", {"127.0.1.20"}, {"127.0.1.20"}},
        UseCase{"NewestFirst",
                {"127.0.1.20", "example.org:27961", "127.0.0.7"},
                {"127.0.0.7", "example.org:27961", "127.0.1.20"}},
        UseCase{"AnAddressUsedAgainMovesToTheTop",
                {"127.0.1.20", "127.0.0.7", "127.0.1.20"},
                {"127.0.1.20", "127.0.0.7"}},
        UseCase{"TheSameAddressTwiceInARowIsKeptOnce", {"127.0.0.7", "127.0.0.7"}, {"127.0.0.7"}},
        UseCase{"TheSixthPushesTheOldestOut",
                {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"},
                {"127.0.0.6", "127.0.0.5", "127.0.0.4", "127.0.0.3", "127.0.0.2"}},
        UseCase{"AnOldOneUsedAgainKeepsTheOthers",
                {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.1"},
                {"127.0.0.1", "127.0.0.5", "127.0.0.4", "127.0.0.3", "127.0.0.2"}},
        UseCase{"AnUnusableAddressIsNotKept",
                {"127.0.0.1", "not an address", "127.0.0.2:99999", "",
                 std::string(40, 'a') + ".example.org"},
                {"127.0.0.1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What a file holds, and the addresses read from it.
struct FileCase {
    const char* name;
    // A std::string and not a C string, because one case has a zero byte in the middle and would
    // be cut short there.
    std::string text;
    Addresses read;
    // Part of the message about it; empty when there is none.
    const char* message;
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class RecentHostsFileTest : public RecentHostsTest,
                            public ::testing::WithParamInterface<FileCase> {};

TEST_P(RecentHostsFileTest, ReadsOnlyFiveUsableAddressesFromASmallFile) {
    const FileCase& c = GetParam();
    // The text is written before anything has called remember, so the test makes the parent folder
    // itself.
    fs::create_directories(fs::path(file).parent_path());
    folder.write("config/recent-hosts.txt", c.text);
    RecentHosts recent(file);
    recent.load(messages);
    EXPECT_EQ(recent.addresses(), c.read);
    // An empty expectation demands complete silence. Otherwise the wording is matched in part, but
    // the message must also contain the full path.
    if (std::string(c.message).empty()) {
        EXPECT_EQ(messages.str(), "");
    } else {
        EXPECT_NE(messages.str().find(c.message), std::string::npos) << messages.str();
        EXPECT_NE(messages.str().find(file), std::string::npos) << "names the file";
    }
}

// The zero-byte text is given its length by hand: 9 + 1 + 1 + 9 + 1 = 21 characters. Changing the
// text means counting again. The oversized text is ten bytes longer than the limit, and its usable
// first line must not be returned either.
INSTANTIATE_TEST_SUITE_P(
    Files, RecentHostsFileTest,
    ::testing::Values(
        FileCase{"Empty", "", {}, ""},
        FileCase{"WindowsLineEndsAndSpaces",
                 "  127.0.0.1\r\n127.0.0.2 \r\n\r\n",
                 {"127.0.0.1", "127.0.0.2"},
                 ""},
        FileCase{"NoNewlineAtTheEnd", "127.0.0.1\nhost-a:27961", {"127.0.0.1", "host-a:27961"}, ""},
        FileCase{"RepeatsKeepTheFirst",
                 "127.0.0.1\n127.0.0.2\n127.0.0.1\n",
                 {"127.0.0.1", "127.0.0.2"},
                 ""},
        FileCase{"MoreThanFiveLines",
                 "127.0.0.1\n127.0.0.2\n127.0.0.3\n127.0.0.4\n127.0.0.5\n127.0.0.6\n127.0.0.7\n",
                 {"127.0.0.1", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"},
                 ""},
        FileCase{"GarbledLinesAreDropped",
                 std::string("127.0.0.1\n\x01\x02\xff\xfe garbage\n;rm -rf /\n") +
                     std::string(300, 'a') + "\nhost.example:0\n127.0.0.2\n",
                 {"127.0.0.1", "127.0.0.2"},
                 ""},
        FileCase{"NulBytes", std::string("127.0.0.1\0\n127.0.0.2\n", 21), {"127.0.0.2"}, ""},
        FileCase{"OversizedIsNotRead",
                 "127.0.0.1\n" + std::string(RecentHosts::maxFileBytes, '\n'),
                 {},
                 "larger than 4 KiB"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first start of a program looks like this, so a file that is not there must not count as an
// error.
TEST_F(RecentHostsTest, AMissingFileIsNoAddressesAndNoMessage) {
    RecentHosts recent(file);
    recent.load(messages);
    EXPECT_TRUE(recent.addresses().empty());
    EXPECT_EQ(messages.str(), "");
}

TEST_F(RecentHostsTest, AnUnwritableFolderIsReportedOnceAndTheAddressesAreKeptInMemory) {
    // A file where the folder should be: no folder can be made there.
    folder.write("blocker", "not a folder");
    RecentHosts recent(fs::path(folder.path("blocker")) / RecentHosts::fileName);
    recent.load(messages);

    recent.remember("127.0.0.1", messages);
    // A copy of the text so far. Comparing the whole stream with it after the second call shows
    // that nothing was appended.
    const std::string first = messages.str();
    EXPECT_NE(first.find("not kept"), std::string::npos) << first;
    EXPECT_NE(first.find("blocker"), std::string::npos) << first;

    recent.remember("127.0.0.2", messages);
    EXPECT_EQ(messages.str(), first) << "reported once";
    // The second address is added although saving failed before, so a failed write must not stop
    // the list in memory from growing.
    EXPECT_EQ(recent.addresses(), (Addresses{"127.0.0.2", "127.0.0.1"}));
}

TEST_F(RecentHostsTest, WithoutAFileTheyAreKeptInMemoryOnly) {
    // Built without a path, so remember has nowhere to save and must not complain about it.
    RecentHosts recent;
    recent.load(messages);
    recent.remember("127.0.0.1", messages);
    EXPECT_EQ(recent.addresses(), Addresses{"127.0.0.1"});
    EXPECT_EQ(messages.str(), "");
    // An empty settings path gives an empty result, which matches the case without a file.
    // Otherwise the file name is replaced and the folder stays the same.
    EXPECT_TRUE(RecentHosts::besideSettings({}).empty());
    EXPECT_EQ(RecentHosts::besideSettings("/home/p/.config/vesperkin/settings.toml"),
              fs::path("/home/p/.config/vesperkin/recent-hosts.txt"));
}

}  // namespace
