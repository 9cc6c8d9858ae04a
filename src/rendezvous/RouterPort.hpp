#pragma once

#include <cstdint>
#include <optional>

#include "lobby/LobbyEndpoint.hpp"

// The host's first try: asking the home router to forward a port to the
// game's socket. This one asks nothing; one that asks (UPnP, NAT-PMP)
// overrides it. Never blocks: open() starts the asking and mapped() tells
// what came of it so far.
class RouterPort {
public:
    virtual ~RouterPort() = default;
    // The game's socket is on `localPort`; `now` in seconds of the client's clock.
    virtual void open(std::uint16_t localPort, double now) {
        (void)localPort;
        (void)now;
    }
    // The router's public address and port forwarded to the socket, once
    // it gave one; a guest is told it with the host's own addresses.
    virtual std::optional<LobbyEndpoint> mapped(double now) {
        (void)now;
        return std::nullopt;
    }
    // The forwarding is given back (the host stopped hosting).
    virtual void close() {}
};
