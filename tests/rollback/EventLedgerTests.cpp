#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rollback/EventLedger.hpp"

namespace {

using Kind = sim::MatchEvent::Kind;

// An event of the frame played from state().frame == frame.
sim::MatchEvent eventOf(std::uint32_t frame, Kind kind, std::uint32_t subject) {
    sim::MatchEvent event;
    event.frame = frame + 1;
    event.kind = kind;
    event.subjectKind = sim::MatchEvent::Subject::Knife;
    event.subject = subject;
    return event;
}

std::vector<std::uint64_t> idsOf(const std::vector<sim::MatchEvent>& events) {
    std::vector<std::uint64_t> ids;
    for (const sim::MatchEvent& event : events) {
        ids.push_back(event.id());
    }
    return ids;
}

// Frames 10 to 12 are played with a guess; the guess proves wrong at 11 and
// 11 and 12 are played again: the throw of frame 10 and the one of 11, given
// again, start once; the hit of 12 that the frames played again no longer
// give is cancelled; the new hit of 12 starts.
TEST(EventLedgerTest, EachEventStartsOnceAndOneUndoneIsCancelled) {
    rollback::EventLedger ledger;
    const sim::MatchEvent thrown = eventOf(10, Kind::KnifeThrown, 1);
    const sim::MatchEvent thrownAgain = eventOf(11, Kind::KnifeThrown, 2);
    const sim::MatchEvent hit = eventOf(12, Kind::Shoved, 1);
    const sim::MatchEvent otherHit = eventOf(12, Kind::Shoved, 2);

    std::vector<sim::MatchEvent> fresh;
    ledger.played({thrown}, fresh);
    ledger.played({thrownAgain}, fresh);
    ledger.played({hit}, fresh);
    EXPECT_EQ(idsOf(fresh), idsOf({thrown, thrownAgain, hit}));

    fresh.clear();
    std::vector<std::uint64_t> cancelled;
    ledger.rewind(11);
    ledger.played({thrownAgain}, fresh);
    ledger.played({otherHit}, fresh);
    ledger.settle(cancelled);
    EXPECT_EQ(idsOf(fresh), idsOf({otherHit}));
    EXPECT_EQ(cancelled, std::vector<std::uint64_t>{hit.id()});

    // Played again once more, the same way: nothing new, nothing cancelled.
    fresh.clear();
    cancelled.clear();
    ledger.rewind(10);
    ledger.played({thrown}, fresh);
    ledger.played({thrownAgain}, fresh);
    ledger.played({otherHit}, fresh);
    ledger.settle(cancelled);
    EXPECT_TRUE(fresh.empty());
    EXPECT_TRUE(cancelled.empty());
    EXPECT_EQ(ledger.open(), 3u);
}

// Frames played for good are forgotten: no later rewind can cancel them.
TEST(EventLedgerTest, FramesPlayedForGoodAreForgotten) {
    rollback::EventLedger ledger;
    std::vector<sim::MatchEvent> fresh;
    ledger.played({eventOf(3, Kind::Dashed, 0)}, fresh);
    ledger.played({eventOf(4, Kind::Dashed, 1)}, fresh);
    ledger.confirm(4);
    EXPECT_EQ(ledger.open(), 1u);
    std::vector<std::uint64_t> cancelled;
    ledger.rewind(4);
    ledger.settle(cancelled);
    EXPECT_EQ(cancelled, std::vector<std::uint64_t>{eventOf(4, Kind::Dashed, 1).id()});
    EXPECT_EQ(ledger.open(), 0u);
}

}  // namespace
