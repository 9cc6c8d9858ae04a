#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// The game's small files of its own (settings, recent addresses): read
// only up to a size, written whole through a temporary file and a rename so
// that a crash never leaves half a file.
class WholeFile {
public:
    struct Reading {
        // Empty for a missing file.
        std::string text;
        // Why it was not read ("larger than 4 KiB, not read"); empty when it was, or is missing.
        std::string problem;
    };

    static Reading read(const std::filesystem::path& path, std::uintmax_t maxBytes);
    // Makes the folder when missing. The reason when it cannot, else empty.
    static std::string write(const std::filesystem::path& path, const std::string& text);
};
