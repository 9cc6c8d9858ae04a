/*
 * Pins down the byte format of the network messages: what encode writes and what decode refuses.
 * The round trip tests send messages through both and compare, count the bytes that records cost
 * and check how texts are tidied. The bad packet tests mostly take a valid encoding, spoil one
 * thing in it by offset or by field, and expect decode to return nothing. Input records travel as
 * changes from a base that is not in the message, so comparing them takes rebased and the base
 * they were written from. Offsets and sizes are literals, so a change of format must be followed
 * through them by hand.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "net/NetDrill.hpp"
#include "net/NetMessage.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace nm = NetMessage;

// The sizes counted in RecordsAreCompact depend on these axes: from an empty record, 100 and -100
// are too far for a nibble, 3 fits in one and 0 costs nothing.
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

// The bad packet cases index into these records, up to records[3], so the list must not get
// shorter.
nm::Inputs someInputs() {
    nm::Inputs inputs;
    inputs.match = 3;
    inputs.ack = 1200;
    // First lies behind ack, so its distance is negative: 1195 - 1200 = -5, which zigzags to 9.
    inputs.first = 1195;
    inputs.base = aiming(7, 8);
    // The second and third records are equal, so a repeat bit is tried among full changes; the
    // empty ones at both ends make every field change back to nothing.
    inputs.records = {InputRecord{}, aiming(-32000, 32000), aiming(-32000, 32000), aiming(5, 6),
                      InputRecord{}};
    return inputs;
}

// Feeds both the round trip and the cut packet test. A kind of message left out here is covered by
// neither.
std::vector<nm::Message> everyKind() {
    nm::Start start;
    start.match = 200;
    start.arenaName = "Cloister";
    start.levelHash = 0xfedcba9876543210ull;
    start.seed = 0xffffffffu;
    start.matchFrames = 7200;
    // The largest delay decode takes: a start with 5 is among the refused packets below.
    start.delayFrames = 4;
    // No delay at all: this side's input plays at once.
    nm::Start atOnce = start;
    atOnce.delayFrames = 0;
    return {nm::Hello{"0.1.0", "Ash", 7},
            nm::Welcome{{"0.1.0", "Birch", 65535}},
            nm::Refuse{nm::Refuse::Reason::Busy, "full"},
            nm::Refuse{nm::Refuse::Reason::RulesDiffer, "12"},
            nm::Ping{0xdeadbeef},
            nm::Pong{7},
            start,
            atOnce,
            nm::StartAccept{200},
            nm::StartRefuse{200, nm::StartRefuse::Reason::ArenaDiffers, "Cloister"},
            someInputs(),
            nm::Checksum{1, 1260, 0x0123456789abcdefull},
            nm::Bye{nm::Bye::Reason::OutOfStep, 1260, "out of step"},
            nm::ArenaChoice{"Cloister"}};
}

// A refused message comes back as empty Inputs, so the caller's own expectations fail instead of
// an empty optional being read.
nm::Inputs decodedInputs(const nm::Inputs& inputs) {
    const std::optional<nm::Message> back = nm::decode(nm::encode(inputs));
    return back ? std::get<nm::Inputs>(*back) : nm::Inputs{};
}

TEST(NetMessageRoundTrip, EveryKindDecodesAsEncoded) {
    for (const nm::Message& message : everyKind()) {
        // The assertion after this must stop the test on a refusal, because the lines that follow
        // read through the optional.
        const std::optional<nm::Message> back = nm::decode(nm::encode(message));
        ASSERT_TRUE(back) << "kind " << message.index();
        EXPECT_EQ(back->index(), message.index());
        // Inputs are left out because decoded records are still changes waiting for their base;
        // they are compared after the loop, once rebased.
        if (!std::holds_alternative<nm::Inputs>(message)) {
            // Every field is in the bytes: equal when they encode alike.
            EXPECT_EQ(nm::encode(*back), nm::encode(message)) << "kind " << message.index();
        }
    }
    const nm::Inputs sent = someInputs();
    const nm::Inputs inputs = decodedInputs(sent);
    EXPECT_EQ(inputs.match, 3);
    EXPECT_EQ(inputs.first, 1195u);
    EXPECT_EQ(inputs.ack, 1200u);
    EXPECT_EQ(nm::rebased(inputs, sent.base), std::optional(sent.records));
}

// Busy records, every field changing, from and to many bases.
TEST(NetMessageRoundTrip, RecordsComeBackFromAnyBase) {
    // Bases 0, 7, 14 and so on up to 399. Each message carries the 39 frames after its base and
    // two records more, 41 in all, which is within what one message may hold.
    for (std::uint32_t start = 0; start < 400; start += 7) {
        nm::Inputs sent;
        sent.base = NetDrill::input(3, 1, start);
        for (std::uint32_t frame = start + 1; frame < start + 40; ++frame) {
            sent.records.push_back(NetDrill::input(3, 1, frame));
        }
        // A drop from a busy record to an empty one, then a jump to the outermost aim point that
        // decode accepts.
        sent.records.push_back(InputRecord{});
        sent.records.push_back(aiming(-32000, 32000));
        EXPECT_EQ(nm::rebased(decodedInputs(sent), sent.base), std::optional(sent.records))
            << start;
    }
}

// A record like the one before costs a bit; one like what the other side
// has, too; a stick moved a little half a byte; an aim point two bytes a
// coordinate.
TEST(NetMessageRoundTrip, RecordsAreCompact) {
    // Match, ack and first keep their defaults, so each takes a single byte and the difference
    // between two sizes comes from the records alone.
    const auto size = [](const InputRecord& base, std::vector<InputRecord> records) {
        nm::Inputs inputs;
        inputs.base = base;
        inputs.records = std::move(records);
        return nm::encode(inputs).size();
    };
    // Header 1, match 1, ack 1, first 1, count 1.
    constexpr std::size_t frame = 1 + 1 + 1 + 1 + 1;
    const InputRecord aim = aiming(640, 360);
    // Works on a copy of aim, so the moves do not add up: moved(1, 2) is two away from aim, not
    // from the result of moved(1, 1). The sum is made as int and must stay within -100 to 100.
    const auto moved = [&aim](int axis, int by) {
        InputRecord record = aim;
        record.axes[static_cast<std::size_t>(axis)] =
            static_cast<std::int8_t>(record.axes[static_cast<std::size_t>(axis)] + by);
        return record;
    };
    // One repeat bit for each record, rounded up to whole bytes: 1 and 8 records take one byte, 9
    // records take two.
    EXPECT_EQ(size(aim, {aim}), frame + 1);
    EXPECT_EQ(size(aim, std::vector<InputRecord>(8, aim)), frame + 1);
    EXPECT_EQ(size(aim, std::vector<InputRecord>(9, aim)), frame + 2);
    // Repeat 1, sticks 4, others 1, a nibble: 10 bits.
    EXPECT_EQ(size(aim, {moved(2, 7)}), frame + 2);
    // A nibble holds changes from -8 to 7; this is its lower end and the line before its upper
    // one.
    EXPECT_EQ(size(aim, {moved(2, -8)}), frame + 2);
    // Past a nibble: the position's byte after the escape, 18 bits.
    EXPECT_EQ(size(aim, {moved(2, 8)}), frame + 3);
    // Four records each moving a stick by one: 40 bits.
    EXPECT_EQ(size(aim, {moved(1, 1), moved(1, 2), moved(1, 3), moved(1, 4)}), frame + 5);
    // Repeat, sticks, others, held, pressed, aims, aim follows 9, aim 32: 41 bits.
    EXPECT_EQ(size(aim, {aim, aiming(641, 360)}), frame + 6);
    // Repeat, sticks, others 6 bits; two sticks escaped 24, one moved by 3
    // a nibble; held 17, pressed 17, aims 1, aim 33: 102 bits.
    EXPECT_EQ(size(InputRecord{}, {aim}), frame + 13);
    // Twice as many records as a message may carry, each with a new aim point, so that none can go
    // as a mere repeat.
    std::vector<InputRecord> busy;
    for (std::uint32_t f = 0; f < 2 * nm::maxInputRecords; ++f) {
        // Negating the unsigned f wraps around, and the cast brings it back into range: f = 3
        // gives 4294967293 and then -3.
        busy.push_back(aiming(static_cast<std::int16_t>(f), static_cast<std::int16_t>(-f)));
    }
    // Encode itself keeps to the limit: it writes no more than maxInputRecords and leaves the rest
    // out, so the packet fits and is still accepted.
    nm::Inputs most;
    most.records = busy;
    EXPECT_LE(nm::encode(most).size(), nm::maxPacketBytes);
    EXPECT_EQ(decodedInputs(most).records.size(), nm::maxInputRecords);
}

TEST(NetMessageRoundTrip, TextsAreCutAndMadePrintable) {
    // The text starts with five bytes: A, 0x01, a newline, B and 0xff. Each unprintable byte
    // becomes one question mark, so the length stays and only maxNameLength - 5 of the 40 x's
    // remain.
    const auto hello = std::get<nm::Hello>(
        *nm::decode(nm::encode(nm::Hello{"0.1.0", "A\x01\nB\xff" + std::string(40, 'x')})));
    EXPECT_EQ(hello.name, "A??B?" + std::string(nm::maxNameLength - 5, 'x'));
}

TEST(NetMessageBadPackets, EveryCutPacketIsRefused) {
    for (const nm::Message& message : everyKind()) {
        const Bytes whole = nm::encode(message);
        // Tries each proper beginning of the packet, from no bytes to all but the last one. The
        // whole packet is excluded, since it is valid.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            EXPECT_FALSE(nm::decode(Bytes(whole.begin(), whole.begin() + length)))
                << "kind " << message.index() << " cut to " << length << " of " << whole.size();
        }
    }
}

// Encode does not stop values that are out of range here, so it is decode that has to refuse them.
// Each call spoils one argument, which leaves one reason for the refusal.
Bytes encodedStart(std::uint8_t delay, std::uint32_t frames, const std::string& arena) {
    nm::Start start;
    start.arenaName = arena;
    start.matchFrames = frames;
    start.delayFrames = delay;
    return nm::encode(start);
}

// Spoils a fresh copy before encoding, for faults that are easier to name by field than by offset.
// The offsets of packed records depend on the bits before them.
Bytes inputsWith(const std::function<void(nm::Inputs&)>& spoil) {
    nm::Inputs inputs = someInputs();
    spoil(inputs);
    return nm::encode(inputs);
}

// Offsets: header 4, then the fields in order.
TEST(NetMessageBadPackets, ForeignAndOutOfRangePacketsAreRefused) {
    // The header is two bytes of magic, the protocol version at 2 and the type at 3; a message's
    // own fields start at 4.
    const Bytes ping = nm::encode(nm::Ping{1});
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"empty", {}},
        {"oversized",
         [] {
             Bytes b = nm::encode(nm::Ping{1});
             // One byte over the limit. A trailing byte is refused at any length, so this case
             // does not show which of the two checks took effect.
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
             // A ping must be of this very protocol. Only greetings are read across versions, as
             // GreetingsOfAnyProtocolVersionAreRead shows.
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
        {"delay 5", encodedStart(5, 600, "Cloister")},
        {"no frames", encodedStart(2, 0, "Cloister")},
        {"too many frames", encodedStart(2, nm::maxMatchFrames + 1, "Cloister")},
        {"arena with a slash", encodedStart(2, 600, "../Cloister")},
        {"arena unprintable", encodedStart(2, 600, "Clo\x07ster")},
        {"no arena", encodedStart(2, 600, "")},
        {"name longer than allowed",
         [] {
             // The version takes bytes 4 and 5, a length and one character, so byte 6 is the
             // length of the name. The added x's make up for the longer name and leave two bytes
             // for the rules, so the packet is whole but for that length.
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
        {"refusal reason 4",
         [] {
             Bytes b = nm::encode(nm::Refuse{nm::Refuse::Reason::Busy, ""});
             b[4] = 4;
             return b;
         }()},
        {"other rules without their version",
         nm::encode(nm::Refuse{nm::Refuse::Reason::RulesDiffer, "two"})},
        {"other rules past 16 bits",
         nm::encode(nm::Refuse{nm::Refuse::Reason::RulesDiffer, "65536"})},
        {"other rules signed", nm::encode(nm::Refuse{nm::Refuse::Reason::RulesDiffer, "+2"})},
        {"hello without its rules",
         [] {
             // The rules are the last two bytes. In a greeting of this protocol they are required;
             // only one marked as of an older protocol may lack them.
             Bytes b = nm::encode(nm::Hello{"1", "x", 2});
             b.resize(b.size() - 2);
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
         [] {
             // Inputs have a short header of one byte, so here 1 is the match, 2 the ack, 3 first
             // and 4 the count. The same offsets serve the Inputs cases below.
             Bytes b = nm::encode(nm::Inputs{});
             b[4] = nm::maxInputRecords + 1;
             b.resize(b.size() + 9 + 65, 0);
             return b;
         }()},
        {"inputs of another protocol version",
         [] {
             Bytes b = nm::encode(nm::Inputs{});
             b[0] = 0x80 | (nm::protocolVersion + 1);
             return b;
         }()},
        {"inputs first frame before frame 0",
         [] {
             // Byte 2 holds the ack, 3, and byte 3 the distance to first. Zigzag turns -4 into 7,
             // so first would be 3 - 4 = -1.
             nm::Inputs m;
             m.ack = 3;
             Bytes b = nm::encode(m);
             // First's distance from ack, zigzagged: -4.
             b[3] = 7;
             return b;
         }()},
        {"inputs first frame far away",
         inputsWith([](nm::Inputs& m) { m.first = nm::maxMatchFrames + nm::maxInputRecords + 1; })},
        {"inputs ack far away",
         inputsWith([](nm::Inputs& m) { m.ack = nm::maxMatchFrames + nm::maxInputRecords + 1; })},
        {"frame number of six bytes",
         [] {
             // Keeps header and match and writes the ack anew. Each byte carries seven bits and a
             // mark that more follow, so 32 bits never need more than five bytes. The last two
             // zeros are first and count.
             Bytes b = nm::encode(nm::Inputs{});
             b.resize(2);
             b.insert(b.end(), {0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0, 0});
             return b;
         }()},
        {"frame number longer than needed",
         [] {
             // 0x80 0x00 is zero written in two bytes where one is enough. Refusing it leaves one
             // way to write each number.
             Bytes b = nm::encode(nm::Inputs{});
             b.resize(2);
             b.insert(b.end(), {0x80, 0x00, 0, 0});
             return b;
         }()},
        {"repeat bit past the last record",
         [] {
             // An empty record on an empty base is a repeat, so byte 5 is 0x01. Setting 0x03
             // claims a repeat for a second record while the count says one.
             nm::Inputs m;
             m.records = {InputRecord{}};
             Bytes b = nm::encode(m);
             b[5] = 0x03;
             return b;
         }()},
        {"a record that changes nothing",
         [] {
             // A cleared repeat bit says that the record differs, but no stick and no other field
             // is marked as changed. Such a record has to go as a repeat.
             nm::Inputs m;
             m.records = {InputRecord{}};
             Bytes b = nm::encode(m);
             b.back() = 0x00;
             return b;
         }()},
        {"stick position past 100 after the escape",
         [] {
             nm::Inputs m;
             m.records = {InputRecord{}};
             m.records[0].axes[0] = 100;
             Bytes b = nm::encode(m);
             // Repeat 0, sticks 1000, others 0, escape 0000, then the byte.
             b[b.size() - 2] = static_cast<std::uint8_t>((101 & 0x3f) << 2);
             b.back() = 101 >> 6;
             return b;
         }()},
        {"stick past 100", inputsWith([](nm::Inputs& m) { m.records[1].axes[2] = 101; })},
        {"stick past -100", inputsWith([](nm::Inputs& m) { m.records[0].axes[0] = -101; })},
        {"aim past 32000", inputsWith([](nm::Inputs& m) { m.records[3].aimY = 32001; })},
        {"aim past -32000", inputsWith([](nm::Inputs& m) { m.records[3].aimX = -32001; })},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_FALSE(nm::decode(bytes)) << name;
    }
}

// A stick's change is read as it came; put on the record before it, it
// must stay within the stick's range.
TEST(NetMessageBadPackets, ChangesPastAStickRangeAreRefused) {
    // Written from an empty base, so the changes on the wire are +1 and -7. Both fit a nibble and
    // therefore travel as differences, which is why their outcome depends on the base they are put
    // on.
    nm::Inputs sent;
    sent.records = {InputRecord{}, InputRecord{}};
    sent.records[0].axes[1] = 1;
    sent.records[1].axes[1] = -6;
    const nm::Inputs inputs = decodedInputs(sent);
    // 100 + 1 = 101 is too far at once, and -100 + 1 - 7 = -106 only at the second record. 99 goes
    // to 100 and then 93, and -93 to -92 and then -99, all within range.
    for (const auto& [name, base, fits] :
         {std::tuple{"100 and 1", std::array<std::int8_t, 4>{0, 100, 0, 0}, false},
          std::tuple{"99 and 1", std::array<std::int8_t, 4>{0, 99, 0, 0}, true},
          std::tuple{"-100, 1 and -7", std::array<std::int8_t, 4>{0, -100, 0, 0}, false},
          std::tuple{"-93, 1 and -7", std::array<std::int8_t, 4>{0, -93, 0, 0}, true}}) {
        InputRecord record;
        record.axes = base;
        EXPECT_EQ(nm::rebased(inputs, record).has_value(), fits) << name;
    }
}

// A message that is whole and well formed but for claiming more records
// than one may carry: the count alone refuses it.
TEST(NetMessageBadPackets, MoreRecordsThanAllowedAreRefusedThoughWellFormed) {
    // Every record repeats the one before: no record bytes, a repeat bit each.
    const auto repeating = [](std::size_t count) {
        Bytes b = nm::encode(nm::Inputs{});
        b[4] = static_cast<std::uint8_t>(count);
        // Full bytes of ones, then the bits left over: 65 records give eight times 0xff and then
        // 0x01. The bits past the last record must stay zero, or they would be the reason for the
        // refusal.
        for (std::size_t bit = 0; bit < count; bit += 8) {
            b.push_back(
                static_cast<std::uint8_t>(count - bit >= 8 ? 0xff : (1u << (count - bit)) - 1));
        }
        return b;
    };
    // Shows that the packets built this way are valid up to the limit, so that the refusals below
    // can only come from the count.
    const std::optional<nm::Message> most = nm::decode(repeating(nm::maxInputRecords));
    ASSERT_TRUE(most);
    EXPECT_EQ(std::get<nm::Inputs>(*most).records.size(), nm::maxInputRecords);
    // One record too many, a whole byte of repeat bits too many, and the largest number the
    // count's byte can hold.
    for (std::size_t count : {nm::maxInputRecords + 1, nm::maxInputRecords + 8, std::size_t{255}}) {
        EXPECT_FALSE(nm::decode(repeating(count))) << count << " records";
    }
}

// Two games of different protocol versions must still tell each other
// which versions they run.
TEST(NetMessageBadPackets, GreetingsOfAnyProtocolVersionAreRead) {
    for (const nm::Message& greeting :
         {nm::Message(nm::Hello{"9.0", "x"}), nm::Message(nm::Welcome{{"9.0", "x"}}),
          nm::Message(nm::Refuse{nm::Refuse::Reason::VersionDiffers, "9.0"})}) {
        Bytes b = nm::encode(greeting);
        // Only the version byte changes; the fields keep this protocol's layout, which a greeting
        // has to share across versions to be readable.
        b[2] = nm::protocolVersion + 1;
        EXPECT_TRUE(nm::decode(b)) << greeting.index();
        // A newer protocol may say more after the fields this one knows.
        b.push_back(0);
        EXPECT_TRUE(nm::decode(b)) << greeting.index();
    }
}

// The rules version follows a greeting's name from protocol 3 on; an older
// game's greeting has none and is read as of no rules.
TEST(NetMessageBadPackets, GreetingsCarryTheRulesFromProtocolThreeOn) {
    // 513 is 0x0201, two different bytes, so a lost or swapped one would show.
    const auto hello = std::get<nm::Hello>(*nm::decode(nm::encode(nm::Hello{"1", "x", 513})));
    EXPECT_EQ(hello.rules, 513);
    Bytes old = nm::encode(nm::Welcome{{"9.0", "x", 513}});
    // Cuts off the two bytes of the rules. The version must be set to 2 as well, since a greeting
    // of the current protocol is refused without them.
    old.resize(old.size() - 2);
    old[2] = 2;
    const std::optional<nm::Message> read = nm::decode(old);
    ASSERT_TRUE(read);
    EXPECT_EQ(std::get<nm::Welcome>(*read).rules, 0);
    EXPECT_EQ(std::get<nm::Welcome>(*read).version, "9.0");
    // The protocol comes from the packet's header, so a reader can tell an old greeting from one
    // that states rules 0.
    EXPECT_EQ(std::get<nm::Welcome>(*read).protocol, 2);
}

}  // namespace
