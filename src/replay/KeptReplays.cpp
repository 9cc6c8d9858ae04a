/*
 * Turns a folder of replay files into entries for a list, reading each file whole but keeping only
 * its header. A file that raises a ReplayError becomes an entry with a kind and a problem, so one
 * bad replay does not cost the player the others.
 */
#include "replay/KeptReplays.hpp"

#include <cctype>
#include <filesystem>

#include "replay/MatchReplayFile.hpp"
#include "replay/RegularFile.hpp"
#include "replay/ReplayBytes.hpp"
#include "replay/ReplayFolder.hpp"

std::vector<KeptReplays::Entry> KeptReplays::of(const std::string& folder) {
    std::vector<Entry> entries;
    for (const std::string& path : ReplayFolder(folder).replays()) {
        entries.push_back(read(path));
    }
    return entries;
}

KeptReplays::Entry KeptReplays::read(const std::string& path) {
    Entry entry;
    entry.path = path;
    entry.written = writtenOf(std::filesystem::path(path).filename().string());
    try {
        const std::vector<std::uint8_t> bytes = RegularFile::read(path);
        std::uint16_t format = 0;
        std::uint16_t rules = 0;
        // The versions are read before the full decode, so an older file gets its own explanation.
        const bool known = ReplayBytes::versionsOf(bytes, format, rules);
        if (known && format < MatchReplay::formatVersion) {
            entry.kind = Entry::Kind::olderVersion;
            entry.problem = "it was recorded by an older version of the game (replay format " +
                            std::to_string(format) + "; this game plays format " +
                            std::to_string(MatchReplay::formatVersion) + ")";
            return entry;
        }
        // Set before decode, which may throw: the kind then stays as the reason. With
        // formatVersion 5, format 5 under other rules gives otherRules, and format 6 gives
        // unreadable.
        entry.kind = known && format == MatchReplay::formatVersion && rules != sim::rulesVersion
                         ? Entry::Kind::otherRules
                         : Entry::Kind::unreadable;
        MatchReplay header = MatchReplayFile::decode(bytes);
        // A replay may hold 108000 frames, too much to keep for every entry in a list.
        header.frames.clear();
        header.frames.shrink_to_fit();
        header.checksums.clear();
        header.checksums.shrink_to_fit();
        entry.header = std::move(header);
        entry.kind = Entry::Kind::playable;
    } catch (const ReplayError& error) {
        entry.problem = error.what();
    }
    return entry;
}

std::string KeptReplays::writtenOf(const std::string& fileName) {
    // YYYYMMDD-HHMMSS
    constexpr std::size_t stamp = 15;
    if (fileName.size() < stamp || fileName[8] != '-') {
        return "";
    }
    for (std::size_t at = 0; at < stamp; ++at) {
        // The cast matters: isdigit is undefined for a negative char, which a non-ASCII file name
        // can hold.
        if (at != 8 && std::isdigit(static_cast<unsigned char>(fileName[at])) == 0) {
            return "";
        }
    }
    // The seconds, at positions 13 and 14, must be digits but are not shown.
    return fileName.substr(0, 4) + "-" + fileName.substr(4, 2) + "-" + fileName.substr(6, 2) + " " +
           fileName.substr(9, 2) + ":" + fileName.substr(11, 2);
}
