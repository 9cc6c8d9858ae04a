#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "replay/Replay.hpp"
#include "replay/ReplayError.hpp"

// The replay file of format 4 (the prefix and packing of ReplayBytes): the
// payload holds the fields one by one in little-endian order (see
// docs/replays.md). Every size
// and count is checked against what the rest holds before it is used.
class ReplayFile {
public:
    // The most simulation frames a replay holds: a 30-minute match.
    static constexpr std::uint32_t maxFrames = 60 * 60 * 30;
    // The most points a player's final score may be.
    static constexpr std::uint32_t maxScore = 999999;

    static std::vector<std::uint8_t> encode(const Replay& replay);
    // The format version of a replay file's bytes; empty when they are no replay.
    static std::optional<std::uint16_t> formatOf(const std::vector<std::uint8_t>& bytes);
    // The rules version of a replay file's bytes of this format; empty when
    // they are no replay of this format.
    static std::optional<std::uint16_t> rulesOf(const std::vector<std::uint8_t>& bytes);
    // Throws ReplayError naming what is wrong, a replay of another format or
    // other rules among it.
    static Replay decode(const std::vector<std::uint8_t>& bytes);

    // Throws ReplayError naming the file.
    static Replay load(const std::string& path);
    // The file's bytes, as load reads them; throws ReplayError naming the file.
    static std::vector<std::uint8_t> readBytes(const std::string& path);
    // Throws ReplayError naming the file unless it is a regular file (not a
    // folder, nor a named pipe, which would block a reader).
    static void requireRegular(const std::string& path);

    // FNV-1a of the file's bytes; throws ReplayError if it cannot be read.
    static std::uint64_t fileHash(const std::string& path);
};
