/*
 * Picks the folder the game's content is read from and builds paths under it. One string shared by
 * the whole process holds the folder, starting at the default. executablePath() supplies what
 * candidates() takes, and locate() searches the resulting list in order; its answer takes effect
 * only once it is handed to set().
 */
#include "scene/AssetFolder.hpp"

#include "scene/ContentFile.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Made on first use, so static initialisers in other files can already ask for a path.
std::string& folder() {
    static std::string current = AssetFolder::relativeDefault;
    return current;
}

std::string withSlash(std::string folderPath) {
    if (folderPath.empty() || folderPath.back() != '/') {
        folderPath += '/';
    }
    return folderPath;
}

}  // namespace

const std::string& AssetFolder::get() {
    return folder();
}

void AssetFolder::set(const std::string& path) {
    folder() = withSlash(path);
}

std::string AssetFolder::path(const std::string& relative) {
    // Plain joining, which relies on set() and the default both ending in a slash.
    return folder() + relative;
}

std::vector<std::string> AssetFolder::systemFolders() {
    return {installedFolder};
}

std::vector<std::string> AssetFolder::candidates(const std::string& executablePath,
                                                 const std::vector<std::string>& system) {
    std::vector<std::string> folders;
    fs::path prefix;
    if (!executablePath.empty()) {
        // Drops the file name, then its folder: /opt/game/bin/play gives /opt/game, hence
        // /opt/game/assets/.
        prefix = fs::path(executablePath).parent_path().parent_path();
        folders.push_back(withSlash((prefix / "assets").string()));
    }
    folders.push_back(relativeDefault);
    // An installed game, also when unpacked or installed under another prefix.
    if (!executablePath.empty()) {
        const std::string installed = withSlash((prefix / "share/games/vesperkin").string());
        const auto isSystem = [&installed](const std::string& place) {
            return withSlash(place) == installed;
        };
        // An executable in /usr/bin yields the system folder itself; the loop below adds that, so
        // it is not listed twice.
        if (std::none_of(system.begin(), system.end(), isSystem)) {
            folders.push_back(installed);
        }
    }
    for (const std::string& place : system) {
        folders.push_back(withSlash(place));
    }
    return folders;
}

std::string AssetFolder::locate(const std::vector<std::string>& candidates) {
    std::string tried;
    std::string unreadable;
    for (const std::string& candidate : candidates) {
        const std::string markerPath = (fs::path(candidate) / marker).string();
        std::error_code error;
        // Only a marker known to be missing is passed over silently; one whose status cannot be
        // read still gets its fault reported.
        if (fs::status(markerPath, error).type() != fs::file_type::not_found) {
            const std::string fault = ContentFile::fault(markerPath, "file");
            if (fault.empty()) {
                return candidate;
            }
            // The first fault is kept while the search goes on, so a later usable folder still
            // wins.
            if (unreadable.empty()) {
                unreadable = std::string("the game's content in ") + candidate +
                             " cannot be read: " + marker + " " + fault;
            }
        }
        tried += (tried.empty() ? "" : ", ") + candidate;
    }
    if (!unreadable.empty()) {
        throw std::runtime_error(unreadable);
    }
    // The non-throwing form keeps a lost working directory from replacing the message below.
    std::error_code error;
    const std::string workingDirectory = fs::current_path(error).string();
    throw std::runtime_error(std::string("the game's content (") + marker +
                             ") was found in none of: " + tried + " (working directory " +
                             workingDirectory + ")");
}

std::string AssetFolder::executablePath() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}
