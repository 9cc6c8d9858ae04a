#pragma once

#include <cstdint>

#include "core/Pcg32.hpp"
#include "sim/Simulation.hpp"

// A player new to the game, as a bot: it looks again only every 400 ms,
// walks toward the nearest free bat, and throws at the nearest one within a
// knife's reach as soon as it can, its aim off by up to 15 degrees. It never
// waits for bats to gather.
class NewcomerPlayer {
public:
    static constexpr int reactionFrames = 24;
    static constexpr float aimErrorDegrees = 15.f;

    NewcomerPlayer(int slot, std::uint32_t seed);

    // The slot's input for the match's next frame.
    sim::SlotInput input(const sim::MatchSimulation& match);

private:
    void decide(const sim::MatchState& state);

    int slot_;
    Pcg32 random_;
    std::uint32_t framesToDecision_ = 0;
    sim::SlotInput held_;
    bool throwWanted_ = false;
    bool throwHeldLastFrame_ = false;
};
