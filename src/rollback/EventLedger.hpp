#pragma once

#include <cstdint>
#include <vector>

#include "sim/MatchEvent.hpp"

namespace rollback {

// Which of a match's events a presentation has started, while frames may be
// played again: an event is fresh the first time its frame gives it, not
// when the frame is played again; one that a frame played again no longer
// gives (a hit that did not happen) is cancelled, so its sound or popup can
// be stopped. Events of frames whose inputs are all known can change no more
// and are forgotten. Frames are numbered from 0 as the simulation's
// state().frame stands before the frame is played.
class EventLedger {
public:
    // Frames from `frame` on are about to be played again.
    void rewind(std::uint32_t frame);
    // The events of one frame as just played, the first time or again; those
    // not started before go to `fresh`.
    void played(const std::vector<sim::MatchEvent>& events, std::vector<sim::MatchEvent>& fresh);
    // After the frames played again: the ids of events they no longer gave
    // go to `cancelled`.
    void settle(std::vector<std::uint64_t>& cancelled);
    // Frames below `frame` are played for good.
    void confirm(std::uint32_t frame);

    // Events started and not yet played for good.
    std::size_t open() const { return started_.size(); }

private:
    struct Started {
        sim::MatchEvent event;
        // Cleared by rewind, set when a frame played again gives it again.
        bool given = true;
    };
    std::vector<Started> started_;
};

}  // namespace rollback
