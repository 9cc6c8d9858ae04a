/*
 * Packs a punch into a fixed ten-byte datagram and unpacks it again; both directions share the
 * header constants, so a layout change must touch encode and decode together.
 */
#include "rendezvous/PunchMessage.hpp"

#include "lobby/RoomCode.hpp"

namespace PunchMessage {

namespace {

constexpr std::uint8_t magic0 = 'V';
constexpr std::uint8_t magic1 = 'P';
constexpr std::size_t headerBytes = 4;
// 4 header bytes + 6 code characters = 10.
static_assert(headerBytes + RoomCode::length == bytes, "a punch is its header and a code");

}  // namespace

std::vector<std::uint8_t> encode(const Punch& punch) {
    std::vector<std::uint8_t> out = {magic0, magic1, protocolVersion,
                                     static_cast<std::uint8_t>(punch.type)};
    // Cutting and then padding with zero bytes keeps the datagram at ten bytes for a code of
    // another length.
    std::string code = punch.code.substr(0, RoomCode::length);
    code.resize(RoomCode::length, '\0');
    out.insert(out.end(), code.begin(), code.end());
    return out;
}

std::optional<Punch> decode(const std::uint8_t* data, std::size_t size) {
    // The null and size tests come first, so the indexed reads stay inside the buffer.
    if (data == nullptr || size != bytes || data[0] != magic0 || data[1] != magic1 ||
        data[2] != protocolVersion ||
        (data[3] != static_cast<std::uint8_t>(Punch::Type::Probe) &&
         data[3] != static_cast<std::uint8_t>(Punch::Type::Answer))) {
        return std::nullopt;
    }
    Punch punch;
    punch.type = static_cast<Punch::Type>(data[3]);
    punch.code.assign(reinterpret_cast<const char*>(data + headerBytes), RoomCode::length);
    if (!RoomCode::valid(punch.code)) {
        return std::nullopt;
    }
    return punch;
}

}  // namespace PunchMessage
