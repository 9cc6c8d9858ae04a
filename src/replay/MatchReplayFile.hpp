#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "replay/MatchReplay.hpp"
#include "replay/ReplayError.hpp"

// The replay file of a simulated match (format 5; the prefix and packing of
// ReplayBytes, the content laid out in docs/replays.md). Every size, count
// and value is checked against its range and what the rest holds before it
// is used; a replay of another format or of other rules is refused by their
// versions.
class MatchReplayFile {
public:
    // Bytes of one slot's input in one frame.
    static constexpr std::size_t inputBytes = 4 + 2 + 1 + 2 + 2;

    static std::vector<std::uint8_t> encode(const MatchReplay& replay);
    // Throws ReplayError naming what is wrong.
    static MatchReplay decode(const std::vector<std::uint8_t>& bytes);
    // Throws ReplayError naming the file.
    static MatchReplay load(const std::string& path);
};
