#include "settings/ConfigFolder.hpp"

#include <cstdlib>

namespace fs = std::filesystem;

const char* ConfigFolder::processEnvironment(const char* name) {
    return std::getenv(name);
}

fs::path ConfigFolder::locate(const Environment& environment) {
    // A relative XDG_CONFIG_HOME would move with the working folder: desktops ignore it, and so do
    // we.
    const char* config = environment("XDG_CONFIG_HOME");
    if (config != nullptr && fs::path(config).is_absolute()) {
        return fs::path(config) / "vesperkin";
    }
    const char* home = environment("HOME");
    if (home != nullptr && fs::path(home).is_absolute()) {
        return fs::path(home) / ".config" / "vesperkin";
    }
    return {};
}

fs::path ConfigFolder::settingsFile(const Environment& environment) {
    const fs::path folder = locate(environment);
    return folder.empty() ? fs::path() : folder / "settings.toml";
}
