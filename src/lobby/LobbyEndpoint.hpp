#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A UDP address and port as the lobby sees or is told it: IPv4 or IPv6, in
// network byte order. An IPv4 address reached through an IPv6 socket is
// kept as IPv4, so one machine has one form.
struct LobbyEndpoint {
    enum class Family : std::uint8_t { V4 = 4, V6 = 6 };

    Family family = Family::V4;
    // The first 4 bytes for IPv4.
    std::array<std::uint8_t, 16> address{};
    std::uint16_t port = 0;

    // A numeric address ("127.0.0.1", "::1"); none for anything else.
    static std::optional<LobbyEndpoint> parse(const std::string& host, std::uint16_t port);
    static LobbyEndpoint v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                            std::uint16_t port);

    std::size_t addressBytes() const { return family == Family::V4 ? 4 : 16; }
    // "192.0.2.7:27960", "[2001:db8::1]:27960".
    std::string toString() const;
    // The address without the port.
    std::string addressKey() const;
    // What the limits per source count by: an IPv4 address, or an IPv6
    // address's /64, which one household holds whole.
    std::string sourceKey() const;
    std::string key() const;

    bool operator==(const LobbyEndpoint& other) const {
        return family == other.family && address == other.address && port == other.port;
    }
    bool operator!=(const LobbyEndpoint& other) const { return !(*this == other); }
};
