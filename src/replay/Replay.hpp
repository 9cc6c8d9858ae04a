#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/InputRecord.hpp"
#include "match/MatchRules.hpp"

// One match as its inputs: what it was played with (version, level, seed,
// length, who sat where), then one pair of input records per simulation
// frame of play, and the world checksum after every 60th frame.
struct Replay {
    // Raised when the file's layout changes. A change to what the same
    // inputs play raises MatchRules::rulesVersion, which the file carries.
    static constexpr std::uint16_t formatVersion = 4;
    static constexpr int slotCount = 2;
    static constexpr int framesPerChecksum = 60;

    std::string gameVersion;
    // The rules the match was played by (MatchRules::rulesVersion).
    std::uint16_t rulesVersion = MatchRules::rulesVersion;
    // The level file's name (no folder) and the hash of its bytes.
    std::string levelName;
    std::uint64_t levelHash = 0;
    std::uint32_t seed = 0;
    // The match's length in simulation frames.
    std::uint32_t matchFrames = 0;
    // What sat in each slot, e.g. "Xbox 360 Controller", "computer (hard)".
    std::array<std::string, slotCount> slots;
    // Written as the match ends: the arena as the menu names it ("Crypt"),
    // who played each side as the winner screen names them ("keyboard and
    // mouse", "computer (hard)", "online (Robin)") and their final scores.
    std::string arenaName;
    std::array<std::string, slotCount> players;
    std::array<std::uint32_t, slotCount> scores{};

    std::vector<std::array<InputRecord, slotCount>> frames;
    // checksums[i]: the world after frame (i + 1) * framesPerChecksum.
    std::vector<std::uint64_t> checksums;
};
