/*
 * Checks how rollback messages turn into bytes and back, without a link or a running match. Inputs
 * are read in two stages: decode checks the message and gives PackedInputs, and records then
 * rebuilds the inputs on a base, the input before the first one sent. Sender and receiver must use
 * the same base, so the tests pass it on both sides. The refusal cases start from valid bytes or
 * build messages by hand, and expect an empty result at the stage that can notice the fault.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "net/NetMessage.hpp"
#include "rollback/RollbackWire.hpp"

namespace {

namespace wire = rollback::wire;

// The values depend on the frame alone, so any test can rebuild the input of a frame. The first
// axis steps by 30 from -90 to 90, the 0x40 bit stays held and 0x80 changes every four frames.
// Frame 99 gives -60 and 0x40, frame 100 gives -30 and 0xc0, so neighbours differ in some fields
// and agree in others.
sim::SlotInput inputOf(std::uint32_t frame) {
    sim::SlotInput input;
    input.axes = {static_cast<std::int8_t>(frame % 7 * 30 - 90), 0, -100,
                  static_cast<std::int8_t>(frame % 3)};
    input.held = static_cast<std::uint16_t>(frame / 4 % 2 == 0 ? 0x40 : 0xc0);
    input.aimsAtPoint = frame % 5 == 0;
    input.aimX = static_cast<std::int16_t>(frame * 3);
    input.aimY = -17;
    return input;
}

// Each header field gets its own value, so two swapped in the encoding would show; the negative
// advantage also tests that its sign survives.
wire::Inputs someInputs(std::uint32_t first, std::uint32_t count) {
    wire::Inputs inputs;
    inputs.match = 3;
    inputs.ack = first + 2;
    inputs.first = first;
    inputs.advantage = -5;
    for (std::uint32_t f = first; f < first + count; ++f) {
        inputs.records.push_back(inputOf(f));
    }
    return inputs;
}

// Inputs come back as sent, once put on the input before the first, which
// the receiver has; a repeated input costs a bit.
TEST(RollbackWireTest, InputsComeBackAsSent) {
    // A count of 0 must read as a message with an empty list, not as a failure.
    for (std::uint32_t count : {0u, 1u, 9u, 64u}) {
        SCOPED_TRACE(testing::Message() << count << " inputs");
        const wire::Inputs sent = someInputs(100, count);
        const auto read = wire::decode(wire::encode(sent, inputOf(99)));
        ASSERT_TRUE(read);
        const auto& inputs = std::get<wire::PackedInputs>(*read);
        EXPECT_EQ(inputs.match, 3);
        EXPECT_EQ(inputs.ack, 102u);
        EXPECT_EQ(inputs.first, 100u);
        EXPECT_EQ(inputs.advantage, -5);
        const auto records = inputs.records(inputOf(99));
        ASSERT_TRUE(records);
        EXPECT_EQ(*records, sent.records);
    }
    wire::Inputs still = someInputs(100, 0);
    still.records.assign(10, inputOf(99));
    // Both messages have the same header, so the difference in size is the cost of the ten
    // repeats: ten bits, which fit in two bytes.
    const std::size_t repeats = wire::encode(still, inputOf(99)).size();
    EXPECT_LE(repeats, wire::encode(someInputs(100, 0), inputOf(99)).size() + 2);
}

TEST(RollbackWireTest, ChecksumsComeBackAsSent) {
    const wire::Checksum sent{7, 3600, 0x0123456789abcdefull};
    const auto read = wire::decode(wire::encode(sent));
    ASSERT_TRUE(read);
    const auto& checksum = std::get<wire::Checksum>(*read);
    EXPECT_EQ(checksum.match, 7);
    EXPECT_EQ(checksum.frame, 3600u);
    EXPECT_EQ(checksum.value, sent.value);
    EXPECT_TRUE(wire::isRollbackMessage(wire::encode(sent)));
    EXPECT_FALSE(wire::isRollbackMessage(NetMessage::encode(NetMessage::Ping{1})));
}

// Everything from the network is checked: nothing cut, grown, foreign or
// out of range reads as a message.
TEST(RollbackWireTest, RefusesWhatNoHonestSenderWrites) {
    const std::vector<std::uint8_t> inputs = wire::encode(someInputs(100, 9), inputOf(99));
    const std::vector<std::uint8_t> checksum = wire::encode(wire::Checksum{1, 60, 5});
    std::vector<std::vector<std::uint8_t>> bad;
    bad.push_back({});
    bad.push_back({wire::inputsMark});
    bad.push_back({wire::inputsMark, 0});
    // Takes every shorter beginning of a valid message except the empty one, which is already in
    // the list.
    for (std::size_t cut = 1; cut < inputs.size(); ++cut) {
        bad.emplace_back(inputs.begin(), inputs.begin() + static_cast<std::ptrdiff_t>(cut));
    }
    std::vector<std::uint8_t> longer = inputs;
    longer.push_back(0);
    bad.push_back(longer);
    std::vector<std::uint8_t> tooFarAhead = inputs;
    // The byte after the mark holds the advantage; this is one past the largest allowed.
    tooFarAhead[1] = static_cast<std::uint8_t>(wire::maxAdvantage + 1);
    bad.push_back(tooFarAhead);
    std::vector<std::uint8_t> foreign = inputs;
    foreign[0] = 0x42;
    bad.push_back(foreign);
    // A message of the net protocol inside, but not inputs.
    std::vector<std::uint8_t> notInputs{wire::inputsMark, 0};
    const std::vector<std::uint8_t> ping = NetMessage::encode(NetMessage::Ping{1});
    notInputs.insert(notInputs.end(), ping.begin(), ping.end());
    bad.push_back(notInputs);
    bad.emplace_back(checksum.begin(), checksum.end() - 1);
    std::vector<std::uint8_t> longChecksum = checksum;
    longChecksum.push_back(0);
    bad.push_back(longChecksum);
    std::vector<std::uint8_t> lateChecksum = checksum;
    // With all four bytes at 0xff the frame number is 4294967295, whatever the byte order.
    for (std::size_t i = 2; i < 6; ++i) {
        lateChecksum[i] = 0xff;
    }
    bad.push_back(lateChecksum);
    // The size alone must refuse this one, even though it begins with a valid mark.
    bad.push_back(std::vector<std::uint8_t>(NetMessage::maxPacketBytes + 1, wire::inputsMark));
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(wire::decode(bad[i])) << "case " << i << ", " << bad[i].size() << " bytes";
    }
}

// The records of an input hold buttons, sticks and aim; one that presses, or
// whose stick goes past its range from the base, is refused.
TEST(RollbackWireTest, RecordsThatPressOrLeaveTheRangeAreRefused) {
    NetMessage::Inputs pressing;
    pressing.first = 10;
    pressing.ack = 10;
    pressing.records.resize(2);
    pressing.records[1].pressed = 0x40;
    std::vector<std::uint8_t> bytes{wire::inputsMark, 0};
    const std::vector<std::uint8_t> inner = NetMessage::encode(pressing);
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    const auto read = wire::decode(bytes);
    ASSERT_TRUE(read);
    // The message itself decodes; the press shows only when the records are unpacked, and one bad
    // record refuses the whole list.
    EXPECT_FALSE(std::get<wire::PackedInputs>(*read).records({}));

    wire::Inputs moving = someInputs(10, 1);
    moving.records[0].axes[0] = 100;
    sim::SlotInput base;
    base.axes[0] = 97;
    const auto moved = wire::decode(wire::encode(moving, base));
    ASSERT_TRUE(moved);
    // Written as +3 from 97: put on a base of 99 it goes past 100.
    sim::SlotInput otherBase;
    otherBase.axes[0] = 99;
    // 97 + 3 lands exactly on 100, which is still in range, while 99 + 3 gives 102. The bases
    // differ in nothing else, so only this axis can decide.
    EXPECT_TRUE(std::get<wire::PackedInputs>(*moved).records(base));
    EXPECT_FALSE(std::get<wire::PackedInputs>(*moved).records(otherBase));
}

}  // namespace
