#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A file read whole, only when it is a regular one: a named pipe or a device
// would block the reader or never end. Every refusal is a ReplayError naming
// the file.
class RegularFile {
public:
    // The bytes a replay file may hold.
    static constexpr std::size_t replayLimit = 16u << 20;

    // Throws when the file cannot be opened, is no regular file or holds more than limit bytes.
    static std::vector<std::uint8_t> read(const std::string& path, std::size_t limit = replayLimit);
    // Throws unless the path names a regular file (not a folder, nor a named pipe).
    static void require(const std::string& path);
};
