#pragma once

#include <cstdint>
#include <memory>

#include "sim/Simulation.hpp"

// The golden match: a fixed arena, seed and input script that must end on
// the same checksum with every compiler and standard library. Built into
// the tests and into a program of the simulation alone (golden_match).
namespace golden {

// The checksum the golden match ends on under the current rules. When a
// change of the rules moves it, sim::rulesVersion goes up with it.
constexpr std::uint64_t storedChecksum = 0xd14aa3a89fda2e34ULL;

constexpr std::uint32_t seed = 20240611;
constexpr int seconds = 75;

// Modelled on the game's first level: walls, two pillars (one of them a
// polygon), a "Bird Wall" along the bottom, knife walls, "No Point Walls"
// around the edge, a spawn point, two players and six pentagram points.
std::shared_ptr<const sim::Arena> arena();
// What both players do in a frame: a fixed script of walks, aims, throws
// and dashes that reads nothing of the match.
sim::MatchSimulation::Inputs script(std::uint32_t frame);

struct Outcome {
    std::uint64_t checksum = 0;
    std::uint32_t frames = 0;
    int scores[2] = {0, 0};
    int birdsMade = 0;
    int delivered = 0;
    int tripled = 0;
    int shoved = 0;
    int dashes = 0;
    int thrown = 0;
};

Outcome play();

}  // namespace golden
