#pragma once

#include <filesystem>
#include <functional>
#include <string>

// Where the game keeps its settings: $XDG_CONFIG_HOME/vesperkin, or
// ~/.config/vesperkin when the variable is unset, empty or not absolute.
class ConfigFolder {
public:
    // The value of an environment variable, or null when unset; the
    // environment is asked through it so tests give their own.
    using Environment = std::function<const char*(const char* name)>;
    static const char* processEnvironment(const char* name);

    // Why there is no folder, when locate gives none.
    static constexpr const char* noFolder =
        "neither XDG_CONFIG_HOME nor HOME names a folder from the root";
    // Empty when neither variable gives a folder: never one under the
    // working folder, which changes from run to run.
    static std::filesystem::path locate(const Environment& environment = processEnvironment);
    static std::filesystem::path settingsFile(const Environment& environment = processEnvironment);
};
