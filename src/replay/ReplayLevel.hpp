#pragma once

#include <cstdint>
#include <string>

// The level a replay was played on, as the replay names it: its file's name
// (no folder), the hash of its bytes and the arena's name in the menu.
struct ReplayLevel {
    std::string fileName;
    // 0 when the file cannot be read.
    std::uint64_t hash = 0;
    // "Crypt"; the file's stem for a level that is none of the arenas.
    std::string arenaName;

    static ReplayLevel of(const std::string& path);
    // FNV-1a of the level file's bytes; throws ReplayError if it cannot be read.
    static std::uint64_t hashOf(const std::string& path);
    // Throws ReplayError unless the level file holds the content (hash) a
    // replay of the level named was recorded on.
    static void requireContent(const std::string& path, const std::string& fileName,
                               std::uint64_t hash);
    // The level file of that name among the game's arenas; throws ReplayError for none.
    static std::string find(const std::string& fileName);
};
