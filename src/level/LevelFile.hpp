#pragma once

#include <cstdint>
#include <string>

// The text of a level or tileset file. Only a regular file of at most maxBytes is read:
// a device, a named pipe or a huge file would freeze the game or fill its memory.
class LevelFile {
public:
    // Far above any level Tiled saves (the largest layer allowed holds 16 MB of numbers).
    static constexpr std::uintmax_t maxBytes = 64u * 1024u * 1024u;

    // Why the file cannot be read as a level (ContentFile's reasons, "cannot be opened: it
    // does not exist" for a missing one, or "is larger than 64 MB"); empty when it can.
    static std::string fault(const std::string& path);
    // The whole file; throws TmxError naming the path and the fault.
    static std::string read(const std::string& path);
};
