#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "sim/Arena.hpp"
#include "sim/MatchConfig.hpp"
#include "sim/MatchEvent.hpp"
#include "sim/MatchState.hpp"
#include "sim/SlotInput.hpp"

namespace sim {

// One match: its state, stepped a frame at a time from one input per slot.
// It has no window, sound, pad or clock: whoever drives it shows its state
// and plays its events. The same arena, configuration and inputs play the
// same match on every machine.
class MatchSimulation {
public:
    using Inputs = std::array<SlotInput, maxSlots>;

    // Throws std::invalid_argument, naming the arena, when a slot in play has
    // no start in it, or the match has no frames.
    MatchSimulation(std::shared_ptr<const Arena> arena, const MatchConfig& config);

    // One frame of 1/60 s: the frame's actions, then two physics steps of
    // 1/120 s. Does nothing once the match is over.
    void advance(const Inputs& inputs);
    // One physics step alone, for tests that look inside a frame.
    void physicsStep();

    const MatchState& state() const { return state_; }
    // Tests set up situations through it.
    MatchState& editState() { return state_; }
    const Arena& arena() const { return *arena_; }
    const MatchConfig& config() const { return config_; }
    // What the last advance did.
    const std::vector<MatchEvent>& events() const { return events_; }
    bool over() const { return state_.over; }

    // The whole state as bytes, and back. load throws std::invalid_argument
    // when the bytes are not a state of these rules and this arena.
    void save(std::vector<std::uint8_t>& bytes) const;
    void load(const std::vector<std::uint8_t>& bytes);
    // A digest of every number of the state.
    std::uint64_t checksum() const;

private:
    std::shared_ptr<const Arena> arena_;
    MatchConfig config_;
    MatchState state_;
    std::vector<MatchEvent> events_;
};

}  // namespace sim
