/*
 * Checks how AssetFolder turns an executable's path into a list of candidate folders, how locate
 * picks the first one whose marker file can be read, and how get, set and path use the chosen
 * folder. The tests build small installs under the system's temporary folder and step into a
 * working directory, since "../assets/" depends on it. Both helpers undo their work in their
 * destructors. A test declares its Install before its WorkingDirectory, so the process leaves the
 * folder before it is deleted.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "scene/AssetFolder.hpp"

namespace {

namespace fs = std::filesystem;

// A game installed at root: root/bin/vesperkin, and root/assets/ when holdsContent.
struct Install {
    fs::path root;
    // Clears the folder first, so that content left by an aborted run is not found. Installs alive
    // at the same time need different names: each deletes its whole root when made and when
    // destroyed.
    Install(const std::string& name, bool holdsContent)
        : root(fs::temp_directory_path() / "vesperkin-asset-folder-test" / name) {
        fs::remove_all(root);
        fs::create_directories(root / "bin");
        if (holdsContent) {
            fs::create_directories(root / "assets");
            // The temporary stream closes at the end of the statement, so the marker is complete
            // on disk before any lookup.
            std::ofstream(root / "assets" / AssetFolder::marker) << "<map/>";
        }
    }
    ~Install() { fs::remove_all(root); }
    std::string executable() const { return (root / "bin" / "vesperkin").string(); }
    // Ends in a slash because candidates and locate give their folders that way, and the tests
    // compare strings.
    std::string assets() const { return (root / "assets").string() + "/"; }
};

// Runs in another working directory and puts the old one back.
struct WorkingDirectory {
    // Initialised before the constructor's body runs, so it holds the old directory and not the
    // new one.
    fs::path previous = fs::current_path();
    explicit WorkingDirectory(const fs::path& folder) { fs::current_path(folder); }
    ~WorkingDirectory() { fs::current_path(previous); }
};

// The candidates without the system's places, which this machine may fill:
// a test sees only the content it makes.
std::vector<std::string> candidatesBesideItself(const std::string& executable) {
    // The empty list replaces the default system places; the folders derived from the executable
    // and "../assets/" remain.
    return AssetFolder::candidates(executable, {});
}

TEST(AssetFolderTest, TheFolderBesideTheExecutablesFolderComesFirstThenTheRelativeOne) {
    // The executable's folder is dropped and its parent is used: /opt/vesperkin/bin/vesperkin
    // gives /opt/vesperkin/, then assets/ and share/games/vesperkin/ under it.
    EXPECT_EQ(AssetFolder::candidates("/opt/vesperkin/bin/vesperkin"),
              (std::vector<std::string>{"/opt/vesperkin/assets/", "../assets/",
                                        "/opt/vesperkin/share/games/vesperkin/",
                                        "/usr/share/games/vesperkin/"}));
    // Installed, the folder beside the executable and the installed one are the same.
    EXPECT_EQ(
        AssetFolder::candidates("/usr/games/vesperkin"),
        (std::vector<std::string>{"/usr/assets/", "../assets/", "/usr/share/games/vesperkin/"}));
    // Without an executable path no folder can be derived from it, which leaves the relative one
    // and the system's.
    EXPECT_EQ(AssetFolder::candidates(""),
              (std::vector<std::string>{"../assets/", "/usr/share/games/vesperkin/"}));
    // The system's places as given, each once.
    EXPECT_EQ(
        AssetFolder::candidates("/usr/games/vesperkin", {"/usr/share/games/vesperkin", "/srv/x/"}),
        (std::vector<std::string>{"/usr/assets/", "../assets/", "/usr/share/games/vesperkin/",
                                  "/srv/x/"}));
    EXPECT_EQ(AssetFolder::candidates("", {}), (std::vector<std::string>{"../assets/"}));
    // The path differs by machine and build folder, so the test asks only that it names an
    // existing file.
    const std::string self = AssetFolder::executablePath();
    EXPECT_TRUE(fs::is_regular_file(self)) << self;
}

TEST(AssetFolderTest, ContentIsFoundWhateverTheWorkingDirectory) {
    const Install game("game", true);
    const Install elsewhere("elsewhere", true);
    const Install empty("empty", false);
    struct Case {
        const char* what;
        fs::path workingDirectory;
        std::string executable;
        std::string found;
    };
    // The third case has content at both places: "../assets/" would be that of elsewhere, yet the
    // game's own folder must win. In the last two nothing lies beside the executable, so the
    // relative folder is found from elsewhere's bin/.
    const Case cases[] = {
        {"from bin/", game.root / "bin", game.executable(), game.assets()},
        {"from the temp folder", fs::temp_directory_path(), game.executable(), game.assets()},
        {"from another game's bin/", elsewhere.root / "bin", game.executable(), game.assets()},
        {"nothing beside the executable", elsewhere.root / "bin", empty.executable(), "../assets/"},
        {"executable unknown", elsewhere.root / "bin", "", "../assets/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one pass of the loop, so each case starts from the original directory.
        const WorkingDirectory inside(c.workingDirectory);
        EXPECT_EQ(AssetFolder::locate(candidatesBesideItself(c.executable)), c.found);
    }
}

TEST(AssetFolderTest, AGameUnpackedFromItsPackageFindsTheContentBesideItsFolder) {
    // root/usr/games/vesperkin and root/usr/share/games/vesperkin/, as dpkg-deb -x lays them.
    const Install unpacked("unpacked", false);
    const fs::path usr = unpacked.root / "usr";
    fs::create_directories(usr / "games");
    fs::create_directories(usr / "share/games/vesperkin");
    std::ofstream(usr / "share/games/vesperkin" / AssetFolder::marker) << "<map/>";
    // From here "../assets/" means usr/assets/, which was not made, so only the share folder can
    // satisfy the lookup.
    const WorkingDirectory inside(usr / "games");
    EXPECT_EQ(AssetFolder::locate(candidatesBesideItself((usr / "games/vesperkin").string())),
              (usr / "share/games/vesperkin/").string());
}

TEST(AssetFolderTest, NoContentAnywhereStopsWithOneMessageNamingEveryFolderTried) {
    const Install empty("empty", false);
    const WorkingDirectory inside(empty.root / "bin");
    try {
        AssetFolder::locate(candidatesBesideItself(empty.executable()));
        // FAIL records the failure and returns from the test; the catch below does not take it for
        // the expected error.
        FAIL() << "no content, yet a folder was chosen";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(empty.assets()), std::string::npos) << message;
        EXPECT_NE(message.find("../assets/"), std::string::npos) << message;
        EXPECT_NE(message.find(AssetFolder::marker), std::string::npos) << message;
        // "../assets/" says little without the directory it starts from, so the message has to
        // name that too.
        EXPECT_NE(message.find((empty.root / "bin").string()), std::string::npos) << message;
    }
}

TEST(AssetFolderTest, ContentThatIsThereButCannotBeReadSaysSoAndNotThatItIsMissing) {
    const Install game("unreadable", true);
    const fs::path marker = game.root / "assets" / AssetFolder::marker;
    const fs::path bin = game.root / "bin";
    const WorkingDirectory inside(bin);
    // Each entry puts something unreadable where the marker was. The link points to itself, so
    // following it ends in an error other than "not found". The lambdas hold references to the
    // paths above, which outlive them.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"marker is a folder", [&] { fs::create_directory(marker); }},
        // What a folder without permission gives a user who is not root.
        {"marker loops", [&] { fs::create_symlink(marker, marker); }},
        {"folder without permission",
         [&] {
             std::ofstream(marker) << "<map/>";
             // Comes after the marker is written, because an ordinary user could no longer create
             // a file in the folder.
             fs::permissions(marker.parent_path(), fs::perms::none);
         }},
    };
    for (const auto& [label, breakIt] : cases) {
        SCOPED_TRACE(label);
        // Removes the file, folder or link of the pass before. With something still there, the
        // first two cases could not create theirs. A link is removed itself, not followed.
        fs::remove_all(marker);
        breakIt();
        try {
            const std::string found =
                AssetFolder::locate(candidatesBesideItself(game.executable()));
            // Root reads any folder.
            EXPECT_TRUE(::geteuid() == 0 && std::string(label) == "folder without permission")
                << found;
        } catch (const std::runtime_error& error) {
            const std::string message = error.what();
            EXPECT_NE(message.find(game.assets() + " cannot be read"), std::string::npos)
                << message;
        }
        // Gives access back so that the next pass can remove the marker and the Install's
        // destructor can delete the tree.
        fs::permissions(marker.parent_path(), fs::perms::owner_all);
    }
}

TEST(AssetFolderTest, PathsAreMadeUnderTheChosenFolder) {
    // Expects the default, so a test that calls set must put it back, as this one does at its end.
    EXPECT_EQ(AssetFolder::get(), "../assets/");
    EXPECT_EQ(AssetFolder::path("Sound/dark.wav"), "../assets/Sound/dark.wav");
    // Given without a final slash; path must still put one between folder and name.
    AssetFolder::set("/opt/vesperkin/assets");
    EXPECT_EQ(AssetFolder::path("Map.tmx"), "/opt/vesperkin/assets/Map.tmx");
    AssetFolder::set(AssetFolder::relativeDefault);
    EXPECT_EQ(AssetFolder::get(), "../assets/");
}

}  // namespace
