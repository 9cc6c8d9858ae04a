#pragma once

#include <cstdint>

#include "match/ComputerLevel.hpp"
#include "match/MatchBot.hpp"
#include "sim/SlotInput.hpp"

namespace sim {
class MatchSimulation;
}

// The computer as one slot's player of a simulated match: each frame it
// reads the match's state as it stands and gives that slot's input for the
// next frame, as a pad would (sticks, and throw and dash held, let go for at
// least a frame between two presses). It knows nothing but the state it is
// shown and its own seeded bot, so the same seed and match play the same.
class ComputerPlayer {
public:
    // The slot must be in play in the matches it is shown.
    ComputerPlayer(int slot, ComputerLevel level, std::uint32_t seed);

    // The slot's input for the match's next frame. Call it once per frame,
    // before that frame is played. otherTarget: the bat another computer is
    // after (its targetId()), so that the two do not chase the same one; -1: none.
    sim::SlotInput input(const sim::MatchSimulation& match, int otherTarget = -1);

    int slot() const { return slot_; }
    const ComputerLevel& level() const { return bot_.level(); }
    // The serial of the bat it is after, or -1.
    int targetId() const { return bot_.targetId(); }

private:
    int slot_;
    MatchBot bot_;
};
