#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "sim/Simulation.hpp"

// The check rollback libraries run on a game's simulation: a match is
// played straight, then again where after every frame the state of k frames
// earlier is loaded and those k frames are played again, for every k up to
// the longest rollback. Every frame played again must end on the straight
// run's checksum and events.
namespace synccheck {

using Inputs = sim::MatchSimulation::Inputs;

// Gives every slot's input for the next frame, from the match as it stands
// (as a pad, the computer opponent or a script would). Called once for each
// frame of the straight run, in order; the other runs replay its inputs.
using InputProducer = std::function<Inputs(const sim::MatchSimulation&)>;

struct Options {
    int longestRollback = 8;
    // Run after every load of the rolled-back run. The check's own tests
    // use it to stand for a load that loses part of the state.
    std::function<void(sim::MatchSimulation&)> afterLoad;
};

struct Result {
    std::uint32_t frames = 0;
    // Frames played again after loads.
    std::uint64_t replayed = 0;
    // The straight run's last checksum.
    std::uint64_t checksum = 0;
    // Where the first difference is: the frame, how far back the load was
    // and the first part of the state that differs (straight / again).
    // Empty when there is none.
    std::string difference;
    std::uint32_t differenceFrame = 0;

    bool same() const { return difference.empty(); }
};

Result run(std::shared_ptr<const sim::Arena> arena, const sim::MatchConfig& config,
           const InputProducer& produce, const Options& options = {});

}  // namespace synccheck
