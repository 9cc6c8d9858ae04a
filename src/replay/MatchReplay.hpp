#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Limits.hpp"
#include "sim/MatchSimulation.hpp"
#include "sim/SimRules.hpp"

// A match of the simulation as its inputs: what it was played with (rules,
// level, seed, length, who sat where), then one input per slot for every
// frame the simulation played, its checksum after every 60th frame and
// after the last.
struct MatchReplay {
    // Raised when the file's layout changes. A change to what the same
    // inputs play raises sim::rulesVersion, which the file carries.
    static constexpr std::uint16_t formatVersion = 5;
    static constexpr int framesPerChecksum = 60;
    // The most frames a replay holds: a 30-minute match.
    static constexpr std::uint32_t maxFrames = 60 * 60 * 30;
    // The most points a player's final score may be, either way.
    static constexpr std::int32_t maxScore = 999999;

    std::string gameVersion;
    std::uint16_t rulesVersion = sim::rulesVersion;
    // The level file's name (no folder) and the hash of its bytes.
    std::string levelName;
    std::uint64_t levelHash = 0;
    std::uint32_t seed = 0;
    // The match's length in simulation frames.
    std::uint32_t matchFrames = 0;
    std::array<bool, sim::maxSlots> slotsInPlay{true, true, false, false};
    // What sat in each slot in play, e.g. "Xbox 360 Controller", "computer (hard)".
    std::array<std::string, sim::maxSlots> slots;
    // Written as the match ends: the arena as the menu names it ("Crypt"),
    // who played each slot as the winner screen names them ("keyboard and
    // mouse", "online (Robin)") and their final scores. Slots not in play
    // keep empty names and no points.
    std::string arenaName;
    std::array<std::string, sim::maxSlots> players;
    std::array<std::int32_t, sim::maxSlots> scores{};

    // frames[i]: what played frame i + 1; slots not in play hold no input.
    std::vector<sim::MatchSimulation::Inputs> frames;
    // checksums[i]: the simulation after frame (i + 1) * framesPerChecksum.
    std::vector<std::uint64_t> checksums;
    // The simulation after the last frame.
    std::uint64_t lastChecksum = 0;

    // The simulation's configuration for this match.
    sim::MatchConfig config() const { return {seed, matchFrames, slotsInPlay}; }
};
