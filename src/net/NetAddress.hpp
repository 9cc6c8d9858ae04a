#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/NetSession.hpp"

// Where the other game is: an IPv4 address or a host name, and a port.
// Written "ADDRESS[:PORT]", as typed in the join field or given to --join.
struct NetAddress {
    static constexpr std::uint16_t defaultPort = NetSession::defaultPort;

    std::string host;
    std::uint16_t port = defaultPort;

    // "127.0.0.1", "example.net:27961", " 127.0.0.1:9000 ". None for
    // anything else, with `whyNot` saying what is wrong for the player.
    static std::optional<NetAddress> parse(const std::string& text, std::string& whyNot);
    // A port typed alone ("27960"), for --host; none with `whyNot` as above.
    static std::optional<std::uint16_t> parsePort(const std::string& text, std::string& whyNot);

    // The host's IPv4 address, looked up when it is a name (which blocks
    // for as long as the system's lookup takes); none when there is none.
    std::optional<std::array<std::uint8_t, 4>> ipv4() const;

    // "host:port", which parse() reads back.
    std::string toString() const;

    bool operator==(const NetAddress& other) const {
        return host == other.host && port == other.port;
    }
};

// This machine's IPv4 addresses, the ones others can reach first and the
// loopback ones last; empty when the system does not say.
std::vector<std::string> localAddresses();
