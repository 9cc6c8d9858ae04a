#pragma once

#include <filesystem>
#include <string>

#include "scene/TextureCache.hpp"

// The game's own content, in the repository's assets/ folder. Tests usually run from
// fixtures/bin, where "../assets/" is the small fixture folder; while a RealAssets lives, the
// working directory is a folder beside the real assets/ instead (as bin/ is for the game), so
// every "../assets/" path of the game reaches the real content.
class RealAssets {
public:
    RealAssets() : previous_(std::filesystem::current_path()) {
        // tests/ always exists beside assets/; bin/ only once the game has been built.
        std::filesystem::current_path(std::filesystem::path(VESPERKIN_ASSETS_DIR) / ".." / "tests");
        // Pictures are kept by name; the fixtures' pictures of the same names differ.
        TextureCache::instance().clear();
    }
    ~RealAssets() {
        std::filesystem::current_path(previous_);
        TextureCache::instance().clear();
    }

    RealAssets(const RealAssets&) = delete;
    RealAssets& operator=(const RealAssets&) = delete;

    // Absolute path of a file under assets/.
    static std::string path(const std::string& relative) {
        return (std::filesystem::path(VESPERKIN_ASSETS_DIR) / relative).string();
    }

private:
    std::filesystem::path previous_;
};
