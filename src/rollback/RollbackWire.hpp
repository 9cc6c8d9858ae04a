#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "net/NetMessage.hpp"
#include "sim/SlotInput.hpp"

// The messages of a match played with rollback, and their bytes. Each starts
// with a mark byte that no message of NetMessage shares, so a session that
// owns the link can hand these on by their first byte.
//
// Inputs (on the Inputs channel, unreliable): the mark, the sender's frame
// advantage as a signed byte, then a NetMessage inputs message of the
// sender's inputs not yet acknowledged (its bit-packed records, a repeat
// costing a bit), so a lost packet needs no resend. Checksum (on the Control
// channel): the mark, the match, the frame and the checksum of the state
// after that frame, once both inputs of every frame up to it are known.
namespace rollback::wire {

constexpr std::uint8_t inputsMark = 0xb1;
constexpr std::uint8_t checksumMark = 0xb2;
// Frames one side can be ahead of the other, as told; further is impossible.
constexpr int maxAdvantage = 120;
constexpr std::size_t checksumBytes = 1 + 1 + 4 + 8;

struct Inputs {
    std::uint8_t match = 0;
    // The first frame of the receiver's inputs the sender lacks.
    std::uint32_t ack = 0;
    // The frame of records[0].
    std::uint32_t first = 0;
    // The sender's frames played less the receiver's as the sender last heard of them.
    int advantage = 0;
    std::vector<sim::SlotInput> records;
};

// An Inputs as read: its records are written as changes from the input of
// frame first - 1, which only the receiver knows.
struct PackedInputs {
    std::uint8_t match = 0;
    std::uint32_t ack = 0;
    std::uint32_t first = 0;
    int advantage = 0;
    NetMessage::Inputs packed;

    std::uint32_t count() const { return static_cast<std::uint32_t>(packed.records.size()); }
    // The records, each put on the one before it from `base`; none when a
    // stick goes out of its range or a record says it pressed a button (an
    // input holds buttons only).
    std::optional<std::vector<sim::SlotInput>> records(const sim::SlotInput& base) const;
};

struct Checksum {
    std::uint8_t match = 0;
    std::uint32_t frame = 0;
    std::uint64_t value = 0;
};

using Received = std::variant<PackedInputs, Checksum>;

// Records beyond NetMessage::maxInputRecords are left out; base is the input
// of frame first - 1 (none below the first frame).
std::vector<std::uint8_t> encode(const Inputs& inputs, const sim::SlotInput& base);
std::vector<std::uint8_t> encode(const Checksum& checksum);
// None for anything cut, oversized, foreign or out of range.
std::optional<Received> decode(const std::vector<std::uint8_t>& bytes);
// True when the bytes start as a message of this kind does.
bool isRollbackMessage(const std::vector<std::uint8_t>& bytes);

}  // namespace rollback::wire
