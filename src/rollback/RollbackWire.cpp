/*
 * Turns rollback messages into bytes and back, wrapping the NetMessage encoding for inputs and
 * using a fixed layout for checksums. Decoding checks only what the bytes alone can show: size,
 * mark, ranges and the inner message. Input records stay packed until the session has checked the
 * frame numbers and can supply the input they build on, through PackedInputs::records(). Failures
 * are returned as an empty optional.
 */
#include "rollback/RollbackWire.hpp"

#include <algorithm>

#include "core/InputRecord.hpp"

namespace rollback::wire {

namespace {

// Leaves the record's pressed field unset, which records() relies on when it refuses a record that
// has it set.
InputRecord recordOf(const sim::SlotInput& input) {
    InputRecord record;
    record.axes = input.axes;
    record.held = input.held;
    record.aimsAtPoint = input.aimsAtPoint;
    record.aimX = input.aimX;
    record.aimY = input.aimY;
    return record;
}

sim::SlotInput inputOf(const InputRecord& record) {
    sim::SlotInput input;
    input.axes = record.axes;
    input.held = record.held;
    input.aimsAtPoint = record.aimsAtPoint;
    input.aimX = record.aimX;
    input.aimY = record.aimY;
    return input;
}

// Lowest byte first, whatever the machine's own order: 0x1234 over 2 bytes is written as 0x34,
// 0x12.
void putLittleEndian(std::vector<std::uint8_t>& bytes, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// Reads from the highest byte down, shifting as it goes. The caller must have checked that at +
// count bytes exist.
std::uint64_t takeLittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int count) {
    std::uint64_t value = 0;
    for (int i = count; i-- > 0;) {
        value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    }
    return value;
}

std::optional<Received> decodeInputs(const std::vector<std::uint8_t>& bytes) {
    // The mark, the advantage and at least one byte of the inner message.
    if (bytes.size() < 3) {
        return std::nullopt;
    }
    // The cast restores the sign: a byte of 0xfe is read as -2.
    const int advantage = static_cast<std::int8_t>(bytes[1]);
    if (advantage < -maxAdvantage || advantage > maxAdvantage) {
        return std::nullopt;
    }
    const std::vector<std::uint8_t> inner(bytes.begin() + 2, bytes.end());
    std::optional<NetMessage::Message> message = NetMessage::decode(inner);
    if (!message || !std::holds_alternative<NetMessage::Inputs>(*message)) {
        return std::nullopt;
    }
    // The match and frame numbers are copied out so that the session can check them without
    // unpacking a record.
    PackedInputs inputs;
    inputs.packed = std::move(std::get<NetMessage::Inputs>(*message));
    inputs.match = inputs.packed.match;
    inputs.ack = inputs.packed.ack;
    inputs.first = inputs.packed.first;
    inputs.advantage = advantage;
    return Received(std::move(inputs));
}

std::optional<Received> decodeChecksum(const std::vector<std::uint8_t>& bytes) {
    // The exact size makes the fixed offsets below valid: match at 1, frame at 2 to 5, value at 6
    // to 13.
    if (bytes.size() != checksumBytes) {
        return std::nullopt;
    }
    Checksum checksum;
    checksum.match = bytes[1];
    checksum.frame = static_cast<std::uint32_t>(takeLittleEndian(bytes, 2, 4));
    checksum.value = takeLittleEndian(bytes, 6, 8);
    if (checksum.frame >= NetMessage::maxMatchFrames) {
        return std::nullopt;
    }
    return Received(checksum);
}

}  // namespace

// A wrong base gives wrong inputs rather than an error, so it must be the input of frame first -
// 1. One bad record refuses them all.
std::optional<std::vector<sim::SlotInput>> PackedInputs::records(const sim::SlotInput& base) const {
    const std::optional<std::vector<InputRecord>> rebased =
        NetMessage::rebased(packed, recordOf(base));
    if (!rebased) {
        return std::nullopt;
    }
    std::vector<sim::SlotInput> inputs;
    inputs.reserve(rebased->size());
    for (const InputRecord& record : *rebased) {
        if (record.pressed != 0) {
            return std::nullopt;
        }
        inputs.push_back(inputOf(record));
    }
    return inputs;
}

std::vector<std::uint8_t> encode(const Inputs& inputs, const sim::SlotInput& base) {
    NetMessage::Inputs packed;
    packed.match = inputs.match;
    packed.ack = inputs.ack;
    packed.first = inputs.first;
    packed.base = recordOf(base);
    // The oldest records are the ones kept, so the receiver gets a run without gaps from first.
    const std::size_t count = std::min(inputs.records.size(), NetMessage::maxInputRecords);
    for (std::size_t i = 0; i < count; ++i) {
        packed.records.push_back(recordOf(inputs.records[i]));
    }
    // Clamping comes before the cast to a signed byte: 130 would otherwise wrap to -126, which
    // decoding refuses, while 120 is accepted.
    std::vector<std::uint8_t> bytes{
        inputsMark, static_cast<std::uint8_t>(static_cast<std::int8_t>(
                        std::clamp(inputs.advantage, -maxAdvantage, maxAdvantage)))};
    const std::vector<std::uint8_t> inner = NetMessage::encode(packed);
    bytes.insert(bytes.end(), inner.begin(), inner.end());
    return bytes;
}

// The byte order and widths here must stay in step with the offsets in decodeChecksum().
std::vector<std::uint8_t> encode(const Checksum& checksum) {
    std::vector<std::uint8_t> bytes{checksumMark, checksum.match};
    putLittleEndian(bytes, checksum.frame, 4);
    putLittleEndian(bytes, checksum.value, 8);
    return bytes;
}

// The size limit is checked before the input bytes are copied or parsed.
std::optional<Received> decode(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > NetMessage::maxPacketBytes) {
        return std::nullopt;
    }
    if (bytes[0] == inputsMark) {
        return decodeInputs(bytes);
    }
    if (bytes[0] == checksumMark) {
        return decodeChecksum(bytes);
    }
    return std::nullopt;
}

// Looks at the first byte only, so decode() may still refuse a message that passes here.
bool isRollbackMessage(const std::vector<std::uint8_t>& bytes) {
    return !bytes.empty() && (bytes[0] == inputsMark || bytes[0] == checksumMark);
}

}  // namespace rollback::wire
