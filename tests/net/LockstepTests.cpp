#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "net/Lockstep.hpp"
#include "net/NetMessage.hpp"

namespace {

namespace nm = NetMessage;

constexpr int delay = 2;
constexpr std::uint32_t matchFrames = 600;

// A record of its own for every frame.
InputRecord recordOf(std::uint32_t frame) {
    InputRecord record;
    record.held = static_cast<std::uint16_t>(frame + 1);
    return record;
}

// The other side's message as it comes off the wire: its records of the
// frames [first, end), written from the record before them.
nm::Inputs fromTheOtherSide(std::uint32_t ack, std::uint32_t first, std::uint32_t end) {
    nm::Inputs inputs;
    inputs.ack = ack;
    inputs.first = first;
    inputs.base = first > static_cast<std::uint32_t>(delay) ? recordOf(first - 1) : InputRecord{};
    for (std::uint32_t frame = first; frame < end; ++frame) {
        inputs.records.push_back(recordOf(frame));
    }
    return std::get<nm::Inputs>(*nm::decode(nm::encode(inputs)));
}

// This side's records of the frames the other side has not acknowledged go
// out again and again, however long ago they were played, and so does the
// record before them, which the next message is written from; only records
// the other side has are forgotten.
TEST(LockstepTest, RecordsTheOtherSideLacksAreKeptPastTheKeptFrames) {
    Lockstep lockstep(delay, matchFrames);
    constexpr std::uint32_t played = 300;
    constexpr std::uint32_t localEnd = played + delay;
    for (std::uint32_t frame = 0; frame < played; ++frame) {
        lockstep.addLocal(frame, recordOf(frame + delay));
    }
    for (std::uint32_t first = delay; first < localEnd; first += 50) {
        ASSERT_EQ(lockstep.receive(fromTheOtherSide(delay, first, first + 50)),
                  Lockstep::Arrival::New);
    }
    const std::uint32_t forgottenBelow = played - 1 - Lockstep::keptFrames;
    // The first two acknowledgements lie below what would be kept anyway.
    ASSERT_GT(forgottenBelow, 100u);

    // What the other side acknowledges, from nothing at all on.
    for (std::uint32_t acknowledged : {static_cast<std::uint32_t>(delay), 100u, 250u}) {
        SCOPED_TRACE(testing::Message() << "acknowledged up to " << acknowledged);
        if (acknowledged > static_cast<std::uint32_t>(delay)) {
            ASSERT_EQ(lockstep.receive(fromTheOtherSide(acknowledged, localEnd, localEnd)),
                      Lockstep::Arrival::New);
        }
        lockstep.played(played - 1);
        const nm::Inputs again = lockstep.outgoing(1);
        EXPECT_EQ(again.first, acknowledged);
        EXPECT_EQ(again.base, acknowledged > static_cast<std::uint32_t>(delay)
                                  ? recordOf(acknowledged - 1)
                                  : InputRecord{});
        ASSERT_EQ(again.records.size(),
                  std::min<std::size_t>(nm::maxInputRecords, localEnd - acknowledged));
        for (std::uint32_t i = 0; i < again.records.size(); ++i) {
            EXPECT_EQ(again.records[i], recordOf(acknowledged + i)) << "frame " << acknowledged + i;
        }
    }
    EXPECT_EQ(lockstep.local(forgottenBelow - 1), InputRecord{})
        << "acknowledged and long played: forgotten";
    EXPECT_EQ(lockstep.local(forgottenBelow), recordOf(forgottenBelow));
}

}  // namespace
