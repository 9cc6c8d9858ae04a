#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "lobby/LobbyEndpoint.hpp"

// What games and the lobby say to each other, one UDP datagram each: a
// 4-byte header (magic "VL", protocol version, message type), then the
// fields, numbers little-endian, addresses in network order. decode() gives
// none for anything cut, oversized, foreign, out of range or with bytes
// left over.
namespace LobbyMessage {

constexpr std::size_t maxDatagramBytes = 256;
constexpr std::uint8_t protocolVersion = 1;
constexpr std::size_t headerBytes = 4;
// The addresses a game reports for its own machine.
constexpr std::size_t maxLocalAddresses = 4;
// What a game sends (Register, KeepAlive, Leave, Join) is padded with zeros
// to this size, and the lobby takes it at this size only: no answer is
// longer than the datagram it answers, so a forged source address gains an
// attacker nothing.
constexpr std::size_t requestBytes = 128;

// A host asks for a room. With `code` (after the lobby restarted, say) it
// asks for that one back; it gets it when no other host has it. The first
// Register from an address is answered with a Challenge; the room comes with
// the Register that gives its cookie back, which only a host that receives
// at its address can.
struct Register {
    std::string code;
    std::vector<LobbyEndpoint> locals;
    std::uint64_t cookie = 0;
};
// What to put in the Register again: good for half a minute or more.
struct Challenge {
    std::uint64_t cookie = 0;
};
// The host's room, and the address and port its datagrams come from.
struct Registered {
    std::string code;
    LobbyEndpoint seenAs;
};
// Every few seconds from the host; answered with Registered, or with
// Refused(NoSuchRoom) when the lobby no longer knows the room.
struct KeepAlive {
    std::string code;
};
struct Leave {
    std::string code;
};
struct Join {
    std::string code;
    std::vector<LobbyEndpoint> locals;
};
// To each side of a join: where the other one is.
struct Peer {
    enum class Role : std::uint8_t { Host = 1, Guest = 2 };
    std::string code;
    // What the other side is.
    Role role = Role::Host;
    LobbyEndpoint seenAs;
    std::vector<LobbyEndpoint> locals;
};
// With the Registered that answers a Register, when the lobby has a relay:
// the relay's address and credentials for it, good for a session. The host
// takes an address there and tells the lobby (Relayed).
struct RelayTicket {
    std::string code;
    LobbyEndpoint server;
    std::string username;
    std::string password;
};
// The host's address on the relay: from the host (answered as a KeepAlive),
// and from the lobby to each guest that joins, after its Peer. Padded both
// ways, so no answer to a Join is longer than the Join.
struct Relayed {
    std::string code;
    LobbyEndpoint relayed;
};
struct Refused {
    enum class Reason : std::uint8_t { NoSuchRoom = 1, TooManyTries = 2, Full = 3 };
    Reason reason = Reason::NoSuchRoom;
    std::string code;
};

using Message = std::variant<Register, Registered, KeepAlive, Leave, Join, Peer, Refused, Challenge,
                             RelayTicket, Relayed>;

// A relay username of 1 to this many printable characters, a password of
// 1 to maxPasswordChars: a ticket fits in requestBytes.
constexpr std::size_t maxUsernameChars = 64;
constexpr std::size_t maxPasswordChars = 32;

// Codes are written as given, at most RoomCode::length characters; the
// lists of addresses as far as maxLocalAddresses; credentials as far as
// their maximum.
std::vector<std::uint8_t> encode(const Message& message);
std::optional<Message> decode(const std::vector<std::uint8_t>& bytes);

}  // namespace LobbyMessage
