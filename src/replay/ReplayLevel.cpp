/*
 * Identifies a level by its file name and a digest of its bytes, so that a replay can be matched
 * to the level it was recorded on. Arenas are looked up by file name without the folder, and the
 * content is compared by hash.
 */
#include "replay/ReplayLevel.hpp"

#include <filesystem>

#include "level/Arenas.hpp"
#include "replay/RegularFile.hpp"
#include "replay/ReplayError.hpp"
#include "scene/StateDigest.hpp"

namespace fs = std::filesystem;

ReplayLevel ReplayLevel::of(const std::string& path) {
    ReplayLevel level;
    level.fileName = fs::path(path).filename().string();
    level.arenaName = fs::path(path).stem().string();
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        // Compares names without folders, so a copy of an arena's file elsewhere still gets the
        // arena's menu name; the hash tells differing content apart.
        if (fs::path(arena.path).filename() == fs::path(path).filename()) {
            level.arenaName = arena.name;
        }
    }
    try {
        level.hash = hashOf(path);
    } catch (const ReplayError&) {
        level.hash = 0;
    }
    return level;
}

void ReplayLevel::requireContent(const std::string& path, const std::string& fileName,
                                 std::uint64_t hash) {
    if (hashOf(path) != hash) {
        throw ReplayError("the replay was recorded on another " + fileName + " than " + path +
                          " holds: the level's content differs");
    }
}

std::string ReplayLevel::find(const std::string& fileName) {
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        if (fs::path(arena.path).filename().string() == fileName) {
            return arena.path;
        }
    }
    throw ReplayError("the replay's level " + fileName + " is none of the game's arenas");
}

std::uint64_t ReplayLevel::hashOf(const std::string& path) {
    StateDigest digest;
    // Replays carry a hash that requireContent compares with this one, so another digest or byte
    // order would turn down those already recorded.
    for (std::uint8_t byte : RegularFile::read(path, 64u << 20)) {
        digest.addByte(byte);
    }
    return digest.value();
}
