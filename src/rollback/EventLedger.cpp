/*
 * Keeps one list of started events, told apart by id, each marked as given or not. Playing frames
 * again takes rewind, then played for each frame, then settle, which reports and drops whatever is
 * still unmarked.
 */
#include "rollback/EventLedger.hpp"

#include <algorithm>

namespace rollback {

// Playing frame 10 gives events numbered 11, so rewind(10) clears those and leaves the ones
// numbered 10, which came from frame 9.
void EventLedger::rewind(std::uint32_t frame) {
    for (Started& started : started_) {
        // An event's frame counts the frame that gave it.
        if (started.event.frame > frame) {
            started.given = false;
        }
    }
}

void EventLedger::played(const std::vector<sim::MatchEvent>& events,
                         std::vector<sim::MatchEvent>& fresh) {
    for (const sim::MatchEvent& event : events) {
        const auto known = std::find_if(started_.begin(), started_.end(), [&](const Started& s) {
            return s.event.id() == event.id();
        });
        if (known != started_.end()) {
            known->given = true;
        } else {
            started_.push_back(Started{event, true});
            fresh.push_back(event);
        }
    }
}

void EventLedger::settle(std::vector<std::uint64_t>& cancelled) {
    for (const Started& started : started_) {
        if (!started.given) {
            cancelled.push_back(started.event.id());
        }
    }
    // Dropped so that an id is cancelled once, and counts as fresh if a later replay gives it
    // again.
    started_.erase(
        std::remove_if(started_.begin(), started_.end(), [](const Started& s) { return !s.given; }),
        started_.end());
}

// confirm(10) settles frames 0 to 9, whose events are numbered up to 10, hence the <=.
void EventLedger::confirm(std::uint32_t frame) {
    started_.erase(std::remove_if(started_.begin(), started_.end(),
                                  [&](const Started& s) { return s.event.frame <= frame; }),
                   started_.end());
}

}  // namespace rollback
