#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/InputRecord.hpp"

// The messages two games exchange, and their bytes on the wire: a 4-byte
// header (magic "VK", protocol version, message type), for Inputs a byte
// of its own (0x80 and the protocol version), then the fields in
// little-endian order. decode() checks every size and range and gives none
// for anything cut, oversized, foreign or out of range.
namespace NetMessage {

constexpr std::size_t maxPacketBytes = 1200;
constexpr std::uint8_t protocolVersion = 4;
// The first protocol whose greetings carry the rules version.
constexpr std::uint8_t rulesSinceProtocol = 3;
constexpr std::size_t headerBytes = 4;
constexpr std::size_t maxVersionLength = 32;
constexpr std::size_t maxNameLength = 24;
constexpr std::size_t maxArenaLength = 64;
constexpr std::size_t maxReasonLength = 120;
// Records in one inputs message; the unacknowledged ones stay far below it.
constexpr std::size_t maxInputRecords = 64;
// An hour of frames at 60 per second.
constexpr std::uint32_t maxMatchFrames = 60 * 60 * 60;
constexpr int minDelayFrames = 0;
constexpr int maxDelayFrames = 4;

// This game's version and name (from a guest's hello or a host's welcome).
// Hello, Welcome and Refuse keep their layout in every protocol version, so
// that two different games can still say which versions they run: a newer
// protocol only adds fields after them, which this one leaves unread (a game
// of protocol 2 finds a greeting with the rules unreadable and, after the
// handshake's 5 s, refuses it by its version all the same).
struct Hello {
    std::string version;
    std::string name;
    // The rules version of the sender's match, from protocol 3 on (0 in an
    // older game's greeting): the same version text may play other rules.
    std::uint16_t rules = 0;
    // The sender's protocol version, from the header (encode() writes this
    // game's): a build between releases may share the version text.
    std::uint8_t protocol = protocolVersion;
};
struct Welcome : Hello {};
struct Refuse {
    enum class Reason : std::uint8_t { VersionDiffers = 1, Busy = 2, RulesDiffer = 3 };
    Reason reason = Reason::VersionDiffers;
    // For VersionDiffers, the refusing side's own version; for RulesDiffer,
    // its rules version in decimal digits.
    std::string detail;
};
struct Ping {
    std::uint32_t token = 0;
};
struct Pong {
    std::uint32_t token = 0;
};
// A match's number tells its packets from an earlier match's.
struct Start {
    std::uint8_t match = 0;
    std::string arenaName;
    std::uint64_t levelHash = 0;
    std::uint32_t seed = 0;
    std::uint32_t matchFrames = 0;
    std::uint8_t delayFrames = 2;
};
struct StartAccept {
    std::uint8_t match = 0;
};
struct StartRefuse {
    enum class Reason : std::uint8_t { NoArena = 1, ArenaDiffers = 2 };
    std::uint8_t match = 0;
    Reason reason = Reason::NoArena;
    std::string arenaName;
};
// The sender's records from frame `first` on, and `ack`: the first frame of
// the receiver's records the sender still lacks. Records are written as
// changes from the one before them, the first from `base`: the record of
// frame first - 1, which the receiver has (it acknowledged it). A record
// like the one before costs a bit, a stick moved a little half a byte, a
// changed button or aim field its own bytes.
struct Inputs {
    std::uint8_t match = 0;
    std::uint32_t ack = 0;
    std::uint32_t first = 0;
    // Not sent: the encoder's starting point.
    InputRecord base;
    // As read, each record holds only what the packet gave of it (a stick's
    // change or position, on an empty record); rebased() completes them.
    std::vector<InputRecord> records;
    // What the packet gave of each record (decode() fills it).
    std::vector<std::uint16_t> given;
};
struct Checksum {
    std::uint8_t match = 0;
    std::uint32_t frame = 0;
    std::uint64_t value = 0;
};
struct Bye {
    enum class Reason : std::uint8_t { Left = 1, OutOfStep = 2 };
    Reason reason = Reason::Left;
    // For OutOfStep, the simulation frame whose checksums differ.
    std::uint32_t frame = 0;
    std::string text;
};

// The host's arena as it chooses it in the lobby, for the guest to see.
struct ArenaChoice {
    std::string arenaName;
};

using Message = std::variant<Hello, Welcome, Refuse, Ping, Pong, Start, StartAccept, StartRefuse,
                             Inputs, Checksum, Bye, ArenaChoice>;

// Texts too long are cut and unprintable characters replaced, so what is
// encoded always decodes.
std::vector<std::uint8_t> encode(const Message& message);
std::optional<Message> decode(const std::vector<std::uint8_t>& bytes);

// The records of a decoded Inputs, completed from the record before them;
// none when a stick's change takes it past its range.
std::optional<std::vector<InputRecord>> rebased(const Inputs& inputs, const InputRecord& base);

// Printable ASCII only, at most `limit` characters; others become '?'.
std::string sanitised(const std::string& text, std::size_t limit);

}  // namespace NetMessage
