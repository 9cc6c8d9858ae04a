#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/NetDrill.hpp"
#include "net/NetMessage.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace nm = NetMessage;

InputRecord aiming(std::int16_t x, std::int16_t y) {
    InputRecord record;
    record.axes = {100, -100, 3, 0};
    record.held = 0xffff;
    record.pressed = 0x8001;
    record.aimsAtPoint = true;
    record.aimX = x;
    record.aimY = y;
    return record;
}

nm::Inputs someInputs() {
    nm::Inputs inputs;
    inputs.match = 3;
    inputs.ack = 1200;
    inputs.first = 1195;
    inputs.records = {InputRecord{}, aiming(-32000, 32000), aiming(-32000, 32000), aiming(5, 6),
                      InputRecord{}};
    return inputs;
}

std::vector<nm::Message> everyKind() {
    nm::Start start;
    start.match = 200;
    start.arenaName = "Cloister";
    start.levelHash = 0xfedcba9876543210ull;
    start.seed = 0xffffffffu;
    start.matchFrames = 7200;
    start.delayFrames = 8;
    return {nm::Hello{"0.1.0", "Ash"},
            nm::Welcome{{"0.1.0", "Birch"}},
            nm::Refuse{nm::Refuse::Reason::Busy, "full"},
            nm::Ping{0xdeadbeef},
            nm::Pong{7},
            start,
            nm::StartAccept{200},
            nm::StartRefuse{200, nm::StartRefuse::Reason::ArenaDiffers, "Cloister"},
            someInputs(),
            nm::Checksum{1, 1260, 0x0123456789abcdefull},
            nm::Bye{nm::Bye::Reason::OutOfStep, 1260, "out of step"}};
}

// Equal when they encode alike: every field is in the bytes.
void expectSame(const nm::Message& a, const nm::Message& b) {
    EXPECT_EQ(a.index(), b.index());
    EXPECT_EQ(nm::encode(a), nm::encode(b));
}

TEST(NetMessageRoundTrip, EveryKindDecodesAsEncoded) {
    for (const nm::Message& message : everyKind()) {
        const std::optional<nm::Message> back = nm::decode(nm::encode(message));
        ASSERT_TRUE(back) << "kind " << message.index();
        expectSame(*back, message);
    }
    const auto inputs = std::get<nm::Inputs>(*nm::decode(nm::encode(someInputs())));
    EXPECT_EQ(inputs.records, someInputs().records);
    EXPECT_EQ(inputs.first, 1195u);
    EXPECT_EQ(inputs.ack, 1200u);
}

// A record equal to the one before costs one byte, an aim point two per
// coordinate; a packet of a match's usual backlog stays small.
TEST(NetMessageRoundTrip, RecordsAreCompact) {
    nm::Inputs inputs;
    inputs.records.assign(10, aiming(640, 360));
    const std::size_t ten = nm::encode(inputs).size();
    inputs.records.assign(11, aiming(640, 360));
    EXPECT_EQ(nm::encode(inputs).size(), ten + 1);
    inputs.records.push_back(aiming(641, 360));
    EXPECT_EQ(nm::encode(inputs).size(), ten + 1 + 1 + 4);
    nm::Inputs one;
    one.records = {aiming(1, 2)};
    // Header 4, match 1, ack 4, first 4, count 1; flags 1, axes 3 (one is 0), held 2, pressed 2,
    // aim 4.
    EXPECT_EQ(nm::encode(one).size(), 4u + 10 + 1 + 3 + 2 + 2 + 4);
    nm::Inputs most;
    for (std::uint32_t frame = 0; frame < 2 * nm::maxInputRecords; ++frame) {
        most.records.push_back(NetDrill::input(1, 0, frame * 5));
    }
    EXPECT_LE(nm::encode(most).size(), nm::maxPacketBytes);
    EXPECT_EQ(std::get<nm::Inputs>(*nm::decode(nm::encode(most))).records.size(),
              nm::maxInputRecords);
}

TEST(NetMessageRoundTrip, TextsAreCutAndMadePrintable) {
    const auto hello = std::get<nm::Hello>(
        *nm::decode(nm::encode(nm::Hello{"0.1.0", "A\x01\nB\xff" + std::string(40, 'x')})));
    EXPECT_EQ(hello.name, "A??B?" + std::string(nm::maxNameLength - 5, 'x'));
}

TEST(NetMessageBadPackets, EveryCutPacketIsRefused) {
    for (const nm::Message& message : everyKind()) {
        const Bytes whole = nm::encode(message);
        for (std::size_t length = 0; length < whole.size(); ++length) {
            EXPECT_FALSE(nm::decode(Bytes(whole.begin(), whole.begin() + length)))
                << "kind " << message.index() << " cut to " << length << " of " << whole.size();
        }
    }
}

struct BadPacket {
    const char* name;
    std::function<void(Bytes&)> spoil;
    nm::Message message;
};

Bytes encodedStart(std::uint8_t delay, std::uint32_t frames, const std::string& arena) {
    nm::Start start;
    start.arenaName = arena;
    start.matchFrames = frames;
    start.delayFrames = delay;
    return nm::encode(start);
}

// Offsets: header 4, then the fields in order.
TEST(NetMessageBadPackets, ForeignAndOutOfRangePacketsAreRefused) {
    const Bytes ping = nm::encode(nm::Ping{1});
    const Bytes inputs = nm::encode(someInputs());
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"oversized",
         [] {
             Bytes b = nm::encode(nm::Ping{1});
             b.resize(nm::maxPacketBytes + 1);
             return b;
         }()},
        {"wrong magic",
         [&] {
             Bytes b = ping;
             b[0] = 'X';
             return b;
         }()},
        {"newer protocol",
         [&] {
             Bytes b = ping;
             b[2] = nm::protocolVersion + 1;
             return b;
         }()},
        {"unknown type",
         [&] {
             Bytes b = ping;
             b[3] = 99;
             return b;
         }()},
        {"type zero",
         [&] {
             Bytes b = ping;
             b[3] = 0;
             return b;
         }()},
        {"trailing byte",
         [&] {
             Bytes b = ping;
             b.push_back(0);
             return b;
         }()},
        {"delay 0", encodedStart(0, 600, "Cloister")},
        {"delay 9", encodedStart(9, 600, "Cloister")},
        {"no frames", encodedStart(2, 0, "Cloister")},
        {"too many frames", encodedStart(2, nm::maxMatchFrames + 1, "Cloister")},
        {"arena with a slash", encodedStart(2, 600, "../Cloister")},
        {"arena unprintable", encodedStart(2, 600, "Clo\x07ster")},
        {"no arena", encodedStart(2, 600, "")},
        {"name longer than allowed",
         [] {
             Bytes b = nm::encode(nm::Hello{"1", "x"});
             b[6] = static_cast<std::uint8_t>(nm::maxNameLength + 1);
             b.resize(b.size() + nm::maxNameLength, 'x');
             return b;
         }()},
        {"no version", nm::encode(nm::Hello{"", "x"})},
        {"refusal reason 3",
         [] {
             Bytes b = nm::encode(nm::Refuse{nm::Refuse::Reason::Busy, ""});
             b[4] = 3;
             return b;
         }()},
        {"bye reason 0",
         [] {
             Bytes b = nm::encode(nm::Bye{nm::Bye::Reason::Left, 0, ""});
             b[4] = 0;
             return b;
         }()},
        {"checksum frame far away", nm::encode(nm::Checksum{1, nm::maxMatchFrames, 0})},
        {"inputs count over 64",
         [&] {
             Bytes b = inputs;
             b[13] = 65;
             return b;
         }()},
        {"inputs first frame far away",
         [&] {
             Bytes b = inputs;
             b[12] = 0x7f;
             return b;
         }()},
        {"inputs ack far away",
         [&] {
             Bytes b = inputs;
             b[8] = 0x7f;
             return b;
         }()},
        {"stick past 100",
         [&] {
             nm::Inputs one;
             one.records = {InputRecord{}};
             one.records[0].axes[0] = 1;
             Bytes b = nm::encode(one);
             b[15] = 101;
             return b;
         }()},
        {"stick past -100",
         [&] {
             nm::Inputs one;
             one.records = {InputRecord{}};
             one.records[0].axes[0] = 1;
             Bytes b = nm::encode(one);
             b[15] = static_cast<std::uint8_t>(-101);
             return b;
         }()},
        {"aim past 32000",
         [&] {
             nm::Inputs one;
             one.records = {aiming(0, 0)};
             one.records[0].axes = {};
             one.records[0].held = 0;
             one.records[0].pressed = 0;
             one.records[0].aimX = 1;
             Bytes b = nm::encode(one);
             b[15] = 0x01;
             b[16] = 0x7d;  // 32001
             return b;
         }()},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(nm::decode(bytes)) << name;
    }
}

// Two games of different protocol versions must still tell each other
// which versions they run.
TEST(NetMessageBadPackets, GreetingsOfAnyProtocolVersionAreRead) {
    for (const nm::Message& greeting :
         {nm::Message(nm::Hello{"9.0", "x"}), nm::Message(nm::Welcome{{"9.0", "x"}}),
          nm::Message(nm::Refuse{nm::Refuse::Reason::VersionDiffers, "9.0"})}) {
        Bytes b = nm::encode(greeting);
        b[2] = nm::protocolVersion + 1;
        EXPECT_TRUE(nm::decode(b)) << greeting.index();
    }
}

}  // namespace
