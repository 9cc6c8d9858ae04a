/*
 * Packs each message into bytes and unpacks them again. encode() writes a header and then the
 * fields through Out; decode() picks the message by its header and runs the matching read() over
 * In, which remembers its first failure, so one test at the end turns a bad packet away. Nothing
 * in the bytes names a field, so a message's write() and read() must keep the same order and
 * widths. Input records go as a bit stream of differences: writeRecord() and readRecord() mirror
 * each other, and rebased() then adds the differences to a record the receiver already has.
 */
#include "net/NetMessage.hpp"

#include <algorithm>
#include <type_traits>

#include "core/PrintableText.hpp"

namespace NetMessage {

namespace {

// 'V' is 0x56, with its top bit clear, and inputsMark has it set (0x84 for protocol 4), so the
// first byte alone tells decode() which of the two headers it has.
constexpr std::uint8_t magic0 = 'V';
constexpr std::uint8_t magic1 = 'K';
// Inputs, sixty a second, have a header of one byte: this mark, which no
// other protocol version's inputs nor any message's magic share.
constexpr std::uint8_t inputsMark = 0x80 | protocolVersion;
// Aim points stay inside what InputRecord::read can give.
constexpr int maxAimCoordinate = 32000;
// readRecord() tests a position against it at once; a change can be tested only in rebased(),
// where the position before it is known.
constexpr int maxAxis = 100;

// In Inputs::given, what the packet gave of a record: the low four bits,
// which sticks changed (with axisPosition shifted by the stick: to a
// position, else by a change); held, pressed or the aim point; whether it
// said where it aims (othersGiven); and that the record was in the packet,
// not a repeat.
constexpr std::uint16_t axesGiven = 0xfu;
constexpr std::uint16_t heldChanged = 1u << 4;
constexpr std::uint16_t pressedChanged = 1u << 5;
constexpr std::uint16_t aimFollows = 1u << 6;
constexpr std::uint16_t othersGiven = 1u << 7;
constexpr std::uint16_t recordGiven = 1u << 8;
// Sticks 0 to 3 take bits 9 to 12 here and bits 0 to 3 in axesGiven. A fifth stick would run into
// heldChanged at bit 4, so more axes need the masks laid out anew.
constexpr std::uint16_t axisPosition = 1u << 9;

// The numbers go on the wire as the header's fourth byte, so a new type belongs at the end, where
// it moves none of the others. They start at 1, which leaves 0 as no type at all.
enum class Type : std::uint8_t {
    Hello = 1,
    Welcome,
    Refuse,
    Ping,
    Pong,
    Start,
    StartAccept,
    StartRefuse,
    Inputs,
    Checksum,
    Bye,
    ArenaChoice,
};

// Builds a packet by appending. It has no failed state, unlike In: numbers are written as they
// come, so their ranges are up to whoever fills the message.
class Out {
public:
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) { put(v, 2); }
    void u32(std::uint32_t v) { put(v, 4); }
    void u64(std::uint64_t v) { put(v, 8); }
    // Seven bits a byte, low ones first; a frame number takes 2 or 3.
    void varint(std::uint32_t v) {
        // The cast keeps the low eight bits, and the top one is set to say that more follows: 300
        // goes as 0xac, 0x02.
        for (; v >= 0x80; v >>= 7) {
            u8(static_cast<std::uint8_t>(v | 0x80));
        }
        u8(static_cast<std::uint8_t>(v));
    }
    // The length takes one byte, so a limit must not pass 255. It is measured after sanitised()
    // has cut the text, so it counts what is really sent.
    void text(const std::string& s, std::size_t limit) {
        const std::string clean = sanitised(s, limit);
        u8(static_cast<std::uint8_t>(clean.size()));
        bytes.insert(bytes.end(), clean.begin(), clean.end());
    }

    std::vector<std::uint8_t> bytes;

private:
    // Low byte first, whatever the machine's own order: 0x1234 in two bytes goes as 0x34, 0x12.
    void put(std::uint64_t v, int count) {
        for (int shift = 0; shift < 8 * count; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        }
    }
};

// Reads fields until one does not fit; after that every read gives 0 and
// good() is false, so a decoder checks once at its end.
class In {
public:
    explicit In(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(take(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(take(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(take(4)); }
    std::uint64_t u64() { return take(8); }
    // At most 5 bytes and no longer than needed, so every value has one form.
    std::uint32_t varint() {
        // Held in 64 bits because the fifth byte is shifted by 28 and can reach bit 34; the
        // comparison with 0xffffffff then sees the overflow instead of losing it.
        std::uint64_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t byte = u8();
            v |= std::uint64_t{byte & 0x7fu} << shift;
            if ((byte & 0x80) == 0) {
                // A final 0 after other bytes adds nothing, so 0x80 0x00 is refused as a longer
                // form of 0. Past the packet's end u8() gives 0, which ends the loop here as well.
                check(v <= 0xffffffffu && (byte != 0 || shift == 0));
                return static_cast<std::uint32_t>(v);
            }
        }
        good_ = false;
        return 0;
    }
    // Unprintable characters are replaced; longer than the limit is bad.
    std::string text(std::size_t limit) {
        const std::size_t size = u8();
        // Tested before the iterators are made, since they must not pass the packet's end. If the
        // length byte itself was missing, size is 0 and an empty text comes back with good_
        // already false.
        if (size > limit || size > left()) {
            good_ = false;
            return {};
        }
        std::string s(bytes_.begin() + static_cast<std::ptrdiff_t>(at_),
                      bytes_.begin() + static_cast<std::ptrdiff_t>(at_ + size));
        at_ += size;
        return sanitised(s, limit);
    }
    // Can turn good_ off but not on again, so a later check that passes does not hide an earlier
    // failure.
    void check(bool condition) { good_ = good_ && condition; }
    bool good() const { return good_; }
    bool finished() const { return good_ && at_ == bytes_.size(); }

private:
    // Does not wrap below zero: take() and text() move at_ only after comparing their count with
    // this.
    std::size_t left() const { return bytes_.size() - at_; }
    std::uint64_t take(std::size_t count) {
        if (!good_ || count > left()) {
            good_ = false;
            return 0;
        }
        std::uint64_t v = 0;
        // From the highest byte down, so that 0x34, 0x12 gives 0x1234. Testing before the
        // decrement lets the unsigned index end at 0.
        for (std::size_t i = count; i-- > 0;) {
            v = v << 8 | bytes_[at_ + i];
        }
        at_ += count;
        return v;
    }

    // Not a copy: the packet must outlive its reader.
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
    bool good_ = true;
};

// Records go as a stream of bits, low ones of each byte first, padded with
// zeros to the byte.
class BitOut {
public:
    explicit BitOut(Out& out) : out_(out) {}
    // Low bits first, across byte edges: with six bits used, the nibble 0xb puts its low 11 at the
    // top of this byte and its high 10 at the bottom of the next.
    void put(std::uint32_t value, int bits) {
        for (int bit = 0; bit < bits; ++bit) {
            byte_ = static_cast<std::uint8_t>(byte_ | (value >> bit & 1u) << used_);
            if (++used_ == 8) {
                flush();
            }
        }
    }
    // The writer must call this once after its last put(), or a part-filled byte is lost. A stream
    // that ends on a byte's edge gets no extra byte, as used_ is 0 then.
    void flush() {
        if (used_ > 0) {
            out_.u8(byte_);
        }
        byte_ = 0;
        used_ = 0;
    }

private:
    Out& out_;
    std::uint8_t byte_ = 0;
    int used_ = 0;
};

// Undoes BitOut, fetching a byte only when a bit of it is wanted. Past the packet's end the bits
// are zeros and In is no longer good, so the caller need not test each one.
class BitIn {
public:
    explicit BitIn(In& in) : in_(in) {}
    std::uint32_t take(int bits) {
        std::uint32_t value = 0;
        for (int bit = 0; bit < bits; ++bit) {
            if (left_ == 0) {
                byte_ = in_.u8();
                left_ = 8;
            }
            value |= std::uint32_t{byte_ & 1u} << bit;
            // Read bits are shifted out, so byte_ holds just the unread ones, and finish() can
            // test the padding by comparing it with 0.
            byte_ = static_cast<std::uint8_t>(byte_ >> 1);
            --left_;
        }
        return value;
    }
    // The padding of the last byte is zeros.
    void finish() { in_.check(byte_ == 0); }

private:
    In& in_;
    std::uint8_t byte_ = 0;
    int left_ = 0;
};

// A stick's change: a nibble of -8..7 (0 never: the stick moved), or 0 and
// the new position's byte.
constexpr int nibbleBits = 4;
// The range of four bits in two's complement: -8 goes as 0x8, -1 as 0xf, 7 as 0x7.
constexpr int minNibble = -8;
constexpr int maxNibble = 7;
constexpr int nibbleEscape = 0;

// A record other than a repeat: which sticks changed, and whether buttons or
// aim follow; then the sticks' changes; then, if so, a bit each for held,
// pressed and a new aim point (each followed by its value) and whether it
// aims at a point.
void writeRecord(BitOut& out, const InputRecord& record, const InputRecord& before) {
    // The record must differ from the one before: then a stick's bit or the bit for the others is
    // set, which readRecord() insists on.
    for (std::size_t axis = 0; axis < record.axes.size(); ++axis) {
        out.put(record.axes[axis] != before.axes[axis] ? 1 : 0, 1);
    }
    const bool heldDiffers = record.held != before.held;
    const bool pressedDiffers = record.pressed != before.pressed;
    const bool aimDiffers = record.aimX != before.aimX || record.aimY != before.aimY;
    const bool others =
        heldDiffers || pressedDiffers || aimDiffers || record.aimsAtPoint != before.aimsAtPoint;
    out.put(others ? 1 : 0, 1);
    for (std::size_t axis = 0; axis < record.axes.size(); ++axis) {
        if (record.axes[axis] == before.axes[axis]) {
            continue;
        }
        // An int, since a stick can move by as much as 200, too far for its own type. From 10 to
        // 13 goes as the nibble 3; from -100 to 100 as the nibble 0 and the byte 0x64.
        const int change = record.axes[axis] - before.axes[axis];
        if (change >= minNibble && change <= maxNibble) {
            out.put(static_cast<std::uint32_t>(change) & 0xfu, nibbleBits);
        } else {
            out.put(nibbleEscape, nibbleBits);
            out.put(static_cast<std::uint8_t>(record.axes[axis]), 8);
        }
    }
    if (!others) {
        return;
    }
    out.put(heldDiffers ? 1 : 0, 1);
    if (heldDiffers) {
        out.put(record.held, 16);
    }
    out.put(pressedDiffers ? 1 : 0, 1);
    if (pressedDiffers) {
        out.put(record.pressed, 16);
    }
    // Sent as its value and not as a mark of change, which would cost the same one bit and say no
    // more.
    out.put(record.aimsAtPoint ? 1 : 0, 1);
    out.put(aimDiffers ? 1 : 0, 1);
    if (aimDiffers) {
        out.put(static_cast<std::uint16_t>(record.aimX), 16);
        out.put(static_cast<std::uint16_t>(record.aimY), 16);
    }
}

// What the packet gave of one record, not yet put on the one before: a
// stick's change, or its position where `given` says so.
InputRecord readRecord(In& in, BitIn& bits, std::uint16_t& given) {
    // Fields the packet leaves out keep their defaults here, so the record means nothing without
    // `given`.
    InputRecord record;
    given = recordGiven;
    for (std::size_t axis = 0; axis < record.axes.size(); ++axis) {
        given = static_cast<std::uint16_t>(given | bits.take(1) << axis);
    }
    const bool others = bits.take(1) != 0;
    // With neither a stick nor the others changed, the record would equal the one before, and the
    // writer sends that as a repeat.
    in.check(others || (given & axesGiven) != 0);
    for (std::size_t axis = 0; axis < record.axes.size(); ++axis) {
        if ((given >> axis & 1u) == 0) {
            continue;
        }
        const std::uint32_t nibble = bits.take(nibbleBits);
        if (nibble == nibbleEscape) {
            const auto value = static_cast<std::int8_t>(bits.take(8));
            in.check(value >= -maxAxis && value <= maxAxis);
            record.axes[axis] = value;
            given = static_cast<std::uint16_t>(given | axisPosition << axis);
        } else {
            // Sign-extended from four bits.
            record.axes[axis] =
                static_cast<std::int8_t>(static_cast<int>(nibble ^ 0x8u) - (maxNibble + 1));
        }
    }
    if (!others) {
        return record;
    }
    if (bits.take(1) != 0) {
        record.held = static_cast<std::uint16_t>(bits.take(16));
        given |= heldChanged;
    }
    if (bits.take(1) != 0) {
        record.pressed = static_cast<std::uint16_t>(bits.take(16));
        given |= pressedChanged;
    }
    record.aimsAtPoint = bits.take(1) != 0;
    // Set whichever way the bit above went, so that rebased() also takes over a change from aiming
    // at a point to not doing so.
    given |= othersGiven;
    if (bits.take(1) != 0) {
        record.aimX = static_cast<std::int16_t>(bits.take(16));
        record.aimY = static_cast<std::int16_t>(bits.take(16));
        // std::abs works on int here, so even -32768 gives 32768 and fails the test.
        in.check(std::abs(record.aimX) <= maxAimCoordinate &&
                 std::abs(record.aimY) <= maxAimCoordinate);
        given |= aimFollows;
    }
    return record;
}

// A name must not look like a path. In::text() has already put '?' for what cannot be printed, so
// barring '?' turns those names away too.
bool validArenaName(const std::string& name) {
    return !name.empty() && std::none_of(name.begin(), name.end(),
                                         [](char c) { return c == '/' || c == '\\' || c == '?'; });
}

// Only declared, so a message type that has no specialisation below does not build. The match is
// on the exact type: Welcome, though derived from Hello, needs its own.
template <typename T>
Type typeOf();
template <>
Type typeOf<Hello>() {
    return Type::Hello;
}
template <>
Type typeOf<Welcome>() {
    return Type::Welcome;
}
template <>
Type typeOf<Refuse>() {
    return Type::Refuse;
}
template <>
Type typeOf<Ping>() {
    return Type::Ping;
}
template <>
Type typeOf<Pong>() {
    return Type::Pong;
}
template <>
Type typeOf<Start>() {
    return Type::Start;
}
template <>
Type typeOf<StartAccept>() {
    return Type::StartAccept;
}
template <>
Type typeOf<StartRefuse>() {
    return Type::StartRefuse;
}
template <>
Type typeOf<Inputs>() {
    return Type::Inputs;
}
template <>
Type typeOf<Checksum>() {
    return Type::Checksum;
}
template <>
Type typeOf<Bye>() {
    return Type::Bye;
}
template <>
Type typeOf<ArenaChoice>() {
    return Type::ArenaChoice;
}

// Serves Welcome too, through its base. The protocol field is not written here, as encode() puts
// the version in the header.
void write(Out& out, const Hello& m) {
    out.text(m.version, maxVersionLength);
    out.text(m.name, maxNameLength);
    out.u16(m.rules);
}
void write(Out& out, const Refuse& m) {
    out.u8(static_cast<std::uint8_t>(m.reason));
    out.text(m.detail, maxReasonLength);
}
void write(Out& out, const Ping& m) {
    out.u32(m.token);
}
void write(Out& out, const Pong& m) {
    out.u32(m.token);
}
void write(Out& out, const Start& m) {
    out.u8(m.match);
    out.text(m.arenaName, maxArenaLength);
    out.u64(m.levelHash);
    out.u32(m.seed);
    out.u32(m.matchFrames);
    out.u8(m.delayFrames);
}
void write(Out& out, const StartAccept& m) {
    out.u8(m.match);
}
void write(Out& out, const StartRefuse& m) {
    out.u8(m.match);
    out.u8(static_cast<std::uint8_t>(m.reason));
    out.text(m.arenaName, maxArenaLength);
}
// `first` goes as its distance from `ack` (both sides play about the same
// frame), zigzagged: 0, -1, 1, -2... as 0, 1, 2, 3... After the count, the
// records' stream of bits: a bit a record, set when it repeats the one
// before it (the first: `base`), else the record's changes.
void write(Out& out, const Inputs& m) {
    // Records past the limit are left out, so the count fits its byte and the receiver's own test.
    const std::size_t count = std::min(m.records.size(), maxInputRecords);
    out.u8(m.match);
    out.varint(m.ack);
    // Signed and 64 bits wide, so that `first` may lie below `ack`: 103 against 100 goes as 6, and
    // 98 against 100 as 3.
    const std::int64_t distance = std::int64_t{m.first} - std::int64_t{m.ack};
    out.varint(static_cast<std::uint32_t>(distance >= 0 ? 2 * distance : -2 * distance - 1));
    out.u8(static_cast<std::uint8_t>(count));
    BitOut bits(out);
    InputRecord before = m.base;
    for (std::size_t i = 0; i < count; ++i) {
        const bool repeat = m.records[i] == before;
        bits.put(repeat ? 1 : 0, 1);
        if (!repeat) {
            writeRecord(bits, m.records[i], before);
        }
        // Each record is measured from its neighbour, so the reader has to apply them all in
        // order; one cannot be skipped.
        before = m.records[i];
    }
    bits.flush();
}
void write(Out& out, const Checksum& m) {
    out.u8(m.match);
    out.u32(m.frame);
    out.u64(m.value);
}
void write(Out& out, const Bye& m) {
    out.u8(static_cast<std::uint8_t>(m.reason));
    out.u32(m.frame);
    out.text(m.text, maxReasonLength);
}
void write(Out& out, const ArenaChoice& m) {
    out.text(m.arenaName, maxArenaLength);
}

// A greeting as the sender's protocol wrote it.
void read(In& in, Hello& m, std::uint8_t protocol) {
    m.version = in.text(maxVersionLength);
    m.name = in.text(maxNameLength);
    m.rules = protocol >= rulesSinceProtocol ? in.u16() : 0;
    in.check(!m.version.empty());
}
// 1 to 5 decimal digits of at most 65535.
bool rulesNumber(const std::string& text) {
    // The order matters: std::stoul throws on text without digits or on a number too large for it,
    // and the tests before it rule out both. 99999 gets as far as the last test and fails there.
    return !text.empty() && text.size() <= 5 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           std::stoul(text) <= 0xffffu;
}
void read(In& in, Refuse& m) {
    const std::uint8_t reason = in.u8();
    // The bounds follow the enum by hand: a reason added there is refused here until the upper one
    // is raised.
    in.check(reason >= 1 && reason <= 3);
    m.reason = static_cast<Refuse::Reason>(reason);
    m.detail = in.text(maxReasonLength);
    // The session's onRefuse() converts this detail without a test of its own, so it has to be a
    // number by then.
    in.check(m.reason != Refuse::Reason::RulesDiffer || rulesNumber(m.detail));
}
void read(In& in, Ping& m) {
    m.token = in.u32();
}
void read(In& in, Pong& m) {
    m.token = in.u32();
}
void read(In& in, Start& m) {
    m.match = in.u8();
    m.arenaName = in.text(maxArenaLength);
    m.levelHash = in.u64();
    m.seed = in.u32();
    m.matchFrames = in.u32();
    m.delayFrames = in.u8();
    in.check(validArenaName(m.arenaName) && m.matchFrames >= 1 && m.matchFrames <= maxMatchFrames &&
             m.delayFrames >= minDelayFrames && m.delayFrames <= maxDelayFrames);
}
void read(In& in, StartAccept& m) {
    m.match = in.u8();
}
void read(In& in, StartRefuse& m) {
    m.match = in.u8();
    const std::uint8_t reason = in.u8();
    in.check(reason >= 1 && reason <= 2);
    m.reason = static_cast<StartRefuse::Reason>(reason);
    m.arenaName = in.text(maxArenaLength);
    in.check(validArenaName(m.arenaName));
}
void read(In& in, Inputs& m) {
    m.match = in.u8();
    m.ack = in.varint();
    const std::uint32_t distance = in.varint();
    // Undoes the zigzag: 6 is even and gives ack + 3, while 3 is odd and gives ack - 2. In 64 bits
    // the sum can fall below 0 and be caught by the check below.
    const std::int64_t first =
        std::int64_t{m.ack} +
        ((distance & 1u) != 0 ? -std::int64_t{distance / 2} - 1 : std::int64_t{distance / 2});
    const std::size_t count = in.u8();
    in.check(count <= maxInputRecords && m.ack <= maxMatchFrames + maxInputRecords && first >= 0 &&
             first <= std::int64_t{maxMatchFrames + maxInputRecords});
    // Narrowed only once the range check has passed.
    m.first = in.good() ? static_cast<std::uint32_t>(first) : 0;
    BitIn bits(in);
    // Ends at the first failure, so a short packet that claims many records does not fill the
    // vectors up to its count.
    for (std::size_t i = 0; i < count && in.good(); ++i) {
        std::uint16_t given = 0;
        InputRecord record;
        // For a repeat `given` stays 0 and the record blank, which rebased() reads as the one
        // before it again.
        if (bits.take(1) == 0) {
            record = readRecord(in, bits, given);
        }
        m.records.push_back(record);
        m.given.push_back(given);
    }
    bits.finish();
}
void read(In& in, Checksum& m) {
    m.match = in.u8();
    m.frame = in.u32();
    m.value = in.u64();
    in.check(m.frame < maxMatchFrames);
}
void read(In& in, Bye& m) {
    const std::uint8_t reason = in.u8();
    in.check(reason >= 1 && reason <= 2);
    m.reason = static_cast<Bye::Reason>(reason);
    m.frame = in.u32();
    m.text = in.text(maxReasonLength);
    in.check(m.frame < maxMatchFrames);
}
void read(In& in, ArenaChoice& m) {
    m.arenaName = in.text(maxArenaLength);
    in.check(validArenaName(m.arenaName));
}

template <typename T>
std::optional<Message> readWhole(In& in) {
    T message;
    read(in, message);
    if (!in.finished()) {
        return std::nullopt;
    }
    return Message(std::move(message));
}

// What a newer protocol adds after the fields known here is left unread.
template <typename T>
std::optional<Message> greeting(In& in, std::uint8_t protocol) {
    T message;
    read(in, message, protocol);
    // A sender of this protocol or an older one has to end exactly where the known fields do.
    if (protocol > protocolVersion ? !in.good() : !in.finished()) {
        return std::nullopt;
    }
    // Kept for the session, which refuses another protocol even when the version text is the same.
    message.protocol = protocol;
    return Message(std::move(message));
}

std::optional<Message> newerRefusal(In& in) {
    Refuse message;
    read(in, message);
    return in.good() ? std::optional<Message>(std::move(message)) : std::nullopt;
}

// Messages whose layout never changes, decoded whatever the protocol version.
bool keepsLayout(Type type) {
    return type == Type::Hello || type == Type::Welcome || type == Type::Refuse;
}

}  // namespace

std::string sanitised(const std::string& text, std::size_t limit) {
    return PrintableText::of(text, limit);
}

// `before` runs through the records as the state so far: each one changes it where its `given`
// bits say so, and a copy is kept as the finished record.
std::optional<std::vector<InputRecord>> rebased(const Inputs& inputs, const InputRecord& base) {
    std::vector<InputRecord> records;
    InputRecord before = base;
    for (std::size_t i = 0; i < inputs.records.size() && i < inputs.given.size(); ++i) {
        const InputRecord& read = inputs.records[i];
        const std::uint16_t given = inputs.given[i];
        if ((given & recordGiven) != 0) {
            for (std::size_t axis = 0; axis < before.axes.size(); ++axis) {
                if ((given >> axis & 1u) == 0) {
                    continue;
                }
                const int value = (given & axisPosition << axis) != 0
                                      ? read.axes[axis]
                                      : before.axes[axis] + read.axes[axis];
                // A stick at 98 with a change of 5 would reach 103. The whole message is given up
                // then, since each later record builds on this one.
                if (value < -maxAxis || value > maxAxis) {
                    return std::nullopt;
                }
                before.axes[axis] = static_cast<std::int8_t>(value);
            }
            before.held = (given & heldChanged) != 0 ? read.held : before.held;
            before.pressed = (given & pressedChanged) != 0 ? read.pressed : before.pressed;
            if ((given & aimFollows) != 0) {
                before.aimX = read.aimX;
                before.aimY = read.aimY;
            }
            if ((given & othersGiven) != 0) {
                before.aimsAtPoint = read.aimsAtPoint;
            }
        }
        records.push_back(before);
    }
    return records;
}

std::vector<std::uint8_t> encode(const Message& message) {
    Out out;
    if (const auto* inputs = std::get_if<Inputs>(&message)) {
        out.u8(inputsMark);
        write(out, *inputs);
        return std::move(out.bytes);
    }
    out.u8(magic0);
    out.u8(magic1);
    out.u8(protocolVersion);
    std::visit(
        [&out](const auto& m) {
            // The visitor gets a const reference; std::decay_t strips that, so that the lookup
            // finds the specialisation of the plain type.
            out.u8(static_cast<std::uint8_t>(typeOf<std::decay_t<decltype(m)>>()));
            write(out, m);
        },
        message);
    return std::move(out.bytes);
}

std::optional<Message> decode(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > maxPacketBytes) {
        return std::nullopt;
    }
    In in(bytes);
    if (bytes[0] == inputsMark) {
        in.u8();
        return readWhole<Inputs>(in);
    }
    if (bytes.size() < headerBytes) {
        return std::nullopt;
    }
    const std::uint8_t m0 = in.u8();
    const std::uint8_t m1 = in.u8();
    const std::uint8_t version = in.u8();
    const auto type = static_cast<Type>(in.u8());
    // Another protocol's packet passes only as a greeting or a refusal. Its inputs do not get even
    // this far, as their mark differs and is no magic either.
    if (m0 != magic0 || m1 != magic1 || (version != protocolVersion && !keepsLayout(type))) {
        return std::nullopt;
    }
    switch (type) {
        case Type::Hello:
            return greeting<Hello>(in, version);
        case Type::Welcome:
            return greeting<Welcome>(in, version);
        case Type::Refuse:
            return version > protocolVersion ? newerRefusal(in) : readWhole<Refuse>(in);
        case Type::Ping:
            return readWhole<Ping>(in);
        case Type::Pong:
            return readWhole<Pong>(in);
        case Type::Start:
            return readWhole<Start>(in);
        case Type::StartAccept:
            return readWhole<StartAccept>(in);
        case Type::StartRefuse:
            return readWhole<StartRefuse>(in);
        case Type::Inputs:
            return readWhole<Inputs>(in);
        case Type::Checksum:
            return readWhole<Checksum>(in);
        case Type::Bye:
            return readWhole<Bye>(in);
        case Type::ArenaChoice:
            return readWhole<ArenaChoice>(in);
    }
    // Reached when the type byte matches no enumerator.
    return std::nullopt;
}

}  // namespace NetMessage
