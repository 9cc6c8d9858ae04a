#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "net/Lockstep.hpp"
#include "net/NetDrill.hpp"
#include "net/NetSession.hpp"

namespace {

using Phase = NetSession::Phase;

LinkShim::Settings roundTrip(double ms) {
    LinkShim::Settings settings;
    settings.roundTripMs = ms;
    return settings;
}

// Frames played per frame of time, from `since` (ticks, frames) to now.
double speed(const NetDrill& drill, std::uint32_t frames, double sinceSeconds,
             std::uint32_t sinceFrames) {
    const double ticks = (drill.now() - sinceSeconds) / NetDrill::tickSeconds;
    return (frames - sinceFrames) / ticks;
}

std::uint32_t slowest(NetDrill& drill) {
    return std::min(drill.side(0).frame, drill.side(1).frame);
}

template <typename Done>
void tickUntil(NetDrill& drill, double seconds, Done done) {
    const double until = drill.now() + seconds;
    while (drill.now() < until && !done()) {
        drill.tick();
    }
}

// The round trip grows from 20 to 200 ms ten seconds into a match and comes
// back to 20 ms at forty: the host raises the delay soon after the first
// change and lowers it after the second, both sides play the same records
// in every frame, and the match keeps its speed within 10% throughout.
TEST(DelayFollowsTheLink, ALongerRoundTripRaisesItAndAShorterOneLowersIt) {
    NetDrill::Options options;
    options.shim = roundTrip(20);
    options.keepRecords = true;
    NetDrill drill(options);
    ASSERT_TRUE(drill.connect(5));
    constexpr std::uint32_t frames = 60 * 60;
    drill.host().startMatch(NetDrill::arenaName, NetDrill::arenaHash, 1, frames);
    tickUntil(drill, 20, [&] { return slowest(drill) >= 600; });
    // A round trip measured in whole ticks: 20 ms reads as two.
    const int before = drill.host().delayFrames();
    EXPECT_LE(before, 3);

    drill.shim(0)->change(roundTrip(200));
    drill.shim(1)->change(roundTrip(200));
    const double slowAt = drill.now();
    const std::uint32_t slowFrom = slowest(drill);
    int longest = before;
    tickUntil(drill, 60, [&] {
        longest = std::max(longest, drill.host().delayFrames());
        return slowest(drill) >= 2400;
    });
    EXPECT_GE(longest, 7);
    EXPECT_EQ(drill.guest().delayFrames(), drill.host().delayFrames());
    EXPECT_GE(speed(drill, slowest(drill), slowAt, slowFrom), 0.9);

    drill.shim(0)->change(roundTrip(20));
    drill.shim(1)->change(roundTrip(20));
    const double fastAt = drill.now();
    const std::uint32_t fastFrom = slowest(drill);
    int shortest = longest;
    tickUntil(drill, 60, [&] {
        if (drill.host().phase() == Phase::Playing) {
            shortest = std::min(shortest, drill.host().delayFrames());
        }
        return drill.finished(0, 1) && drill.finished(1, 1);
    });
    ASSERT_TRUE(drill.finished(0, 1) && drill.finished(1, 1))
        << drill.host().endMessage() << drill.guest().endMessage();
    EXPECT_EQ(shortest, before);
    EXPECT_GE(speed(drill, frames, fastAt, fastFrom), 0.9);

    EXPECT_EQ(drill.side(0).world, drill.side(1).world);
    ASSERT_EQ(drill.side(0).played.size(), frames);
    ASSERT_EQ(drill.side(1).played.size(), frames);
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        ASSERT_EQ(drill.side(0).played[frame], drill.side(1).played[frame]) << frame;
    }
}

// A whole match at each delay, on a link just fast enough for it, plays at
// the speed of a match alone, within 10%.
TEST(DelayFollowsTheLink, AWholeMatchAtEveryDelayKeepsItsSpeed) {
    for (int delay = 1; delay <= NetSession::maxDelayFrames; ++delay) {
        // What arrives within the delay, with a frame to spare.
        const double roundTripMs = std::max(0.0, (delay - 1) * 2000.0 / 60 - 20);
        NetDrill::Options options;
        options.shim = roundTrip(roundTripMs);
        NetDrill drill(options);
        ASSERT_TRUE(drill.connect(5)) << delay;
        constexpr std::uint32_t frames = 20 * 60;
        drill.host().startMatch(NetDrill::arenaName, NetDrill::arenaHash, 1, frames, delay);
        const double startedAt = drill.now();
        tickUntil(drill, 60, [&] { return drill.finished(0, 1) && drill.finished(1, 1); });
        ASSERT_TRUE(drill.finished(0, 1) && drill.finished(1, 1)) << delay;
        EXPECT_EQ(drill.side(0).start->delayFrames, delay);
        EXPECT_EQ(drill.side(1).start->delayFrames, delay);
        EXPECT_EQ(drill.side(0).world, drill.side(1).world) << delay;
        EXPECT_GE(speed(drill, frames, startedAt, 0), 0.9) << "delay " << delay;
    }
}

InputRecord holding(std::uint16_t held, std::uint16_t pressed = 0) {
    InputRecord record;
    record.held = held;
    record.pressed = pressed;
    return record;
}

// A longer delay holds the last record on over the frames it skips, without
// its presses; a shorter one folds reads into one record and keeps every
// press.
TEST(DelayFollowsTheLink, NoPressIsLostAndNoneRepeatedWhenTheDelayChanges) {
    Lockstep longer(2, 100);
    longer.addLocal(0, holding(1, 1));
    longer.setDelay(4);
    longer.addLocal(1, holding(3, 2));
    EXPECT_EQ(longer.local(2), holding(1, 1));
    EXPECT_EQ(longer.local(3), holding(1));
    EXPECT_EQ(longer.local(4), holding(1));
    EXPECT_EQ(longer.local(5), holding(3, 2));

    Lockstep shorter(4, 100);
    shorter.addLocal(0, holding(1, 1));
    shorter.setDelay(2);
    shorter.addLocal(1, holding(2, 2));
    shorter.addLocal(2, holding(4, 4));
    shorter.addLocal(3, holding(0));
    shorter.addLocal(4, holding(8, 8));
    EXPECT_EQ(shorter.local(4), holding(1, 1));
    // Frames 1 and 2 would have gone to frames played already: folded into frame 5.
    EXPECT_EQ(shorter.local(5), holding(0, 2 | 4));
    EXPECT_EQ(shorter.local(6), holding(8, 8));
}

}  // namespace
