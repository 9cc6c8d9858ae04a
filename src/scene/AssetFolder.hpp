#pragma once

#include <string>
#include <vector>

// Where the game's content lives. Every path to content is made here. The
// program entry points it at the assets/ folder found beside the executable;
// tests and tools keep the default, "../assets/" from the working directory.
class AssetFolder {
public:
    static constexpr const char* relativeDefault = "../assets/";
    // Where the installed game's content lives (Debian's place for games' data).
    static constexpr const char* installedFolder = "/usr/share/games/vesperkin/";
    // The file whose presence marks a folder as the game's content.
    static constexpr const char* marker = "Map.tmx";

    // The folder, ending in a slash.
    static const std::string& get();
    static void set(const std::string& folder);
    // A file under the folder, by its name relative to it.
    static std::string path(const std::string& relative);

    // The places an installed game's content may be, besides the one beside
    // the executable's folder: installedFolder.
    static std::vector<std::string> systemFolders();
    // The folders to try, in order: assets/ beside the executable's folder
    // (none when the executable's path is unknown), the default, then an
    // installed game's: share/games/vesperkin/ beside the executable's folder
    // and the system folders (given by tests, which look only at their own).
    static std::vector<std::string> candidates(
        const std::string& executablePath,
        const std::vector<std::string>& system = systemFolders());
    // The first candidate that holds the marker; throws naming every folder tried, or
    // saying that the first one whose marker is there but unusable cannot be read.
    static std::string locate(const std::vector<std::string>& candidates);
    // The running program's own file (/proc/self/exe), empty when unknown.
    static std::string executablePath();
};
