#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/Settings.hpp"

// The settings file, TOML: read forgivingly, key by key, and written whole.
class SettingsFile {
public:
    // Larger files are not read: a settings file is a few hundred bytes.
    static constexpr std::size_t maxBytes = 64 * 1024;

    struct Reading {
        Settings settings;
        // One line per problem, each naming the file, the line and the key;
        // empty when every key was read.
        std::vector<std::string> problems;
        // The file is there but could not be read: nothing of it is known.
        bool unreadable = false;
        // Bytes handed to the TOML parser in all: a few times the file's
        // size at most, however broken it is.
        std::size_t parsedBytes = 0;
    };

    // A missing file gives the defaults and no problem; one that cannot be
    // read gives the defaults and says why.
    static Reading read(const std::filesystem::path& path);
    // The file's text, named `name` in the problems. Every key that cannot
    // be read, or holds a value of the wrong type or out of range, takes its
    // default alone; keys the game does not know are left out.
    static Reading parse(const std::string& text, const std::string& name);
    static std::string text(const Settings& settings);
    // Writes the whole file through a temporary file beside it and a rename,
    // making the folder when missing. The reason when it cannot, else empty.
    static std::string write(const std::filesystem::path& path, const Settings& settings);
};
