#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the two games send each other from their own sockets to open the
// way through their routers: a probe to each address the lobby gave, and
// an answer to where a probe came from. Ten bytes: "VP", the version, the
// type and the room's code, so that a stranger's datagram or one of
// another room is no probe.
namespace PunchMessage {

constexpr std::uint8_t protocolVersion = 1;
constexpr std::size_t bytes = 10;

struct Punch {
    enum class Type : std::uint8_t { Probe = 1, Answer = 2 };
    Type type = Type::Probe;
    std::string code;
};

std::vector<std::uint8_t> encode(const Punch& punch);
// None for anything of another size, magic, version or type, or a code
// outside the alphabet.
std::optional<Punch> decode(const std::uint8_t* data, std::size_t size);

}  // namespace PunchMessage
