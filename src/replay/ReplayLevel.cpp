#include "replay/ReplayLevel.hpp"

#include <filesystem>

#include "level/Arenas.hpp"
#include "replay/ReplayFile.hpp"

namespace fs = std::filesystem;

ReplayLevel ReplayLevel::of(const std::string& path) {
    ReplayLevel level;
    level.fileName = fs::path(path).filename().string();
    level.arenaName = fs::path(path).stem().string();
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        if (fs::path(arena.path).filename() == fs::path(path).filename()) {
            level.arenaName = arena.name;
        }
    }
    try {
        level.hash = ReplayFile::fileHash(path);
    } catch (const ReplayError&) {
        level.hash = 0;
    }
    return level;
}

std::string ReplayLevel::find(const std::string& fileName) {
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        if (fs::path(arena.path).filename().string() == fileName) {
            return arena.path;
        }
    }
    throw ReplayError("the replay's level " + fileName + " is none of the game's arenas");
}
