#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lobby/LobbyEndpoint.hpp"
#include "lobby/LobbyTime.hpp"

// The lobby's one touch of the network: datagrams in and out of one socket.
class DatagramSocket {
public:
    struct Datagram {
        LobbyEndpoint from;
        // At most the buffer's size; `size` is what was sent, so that one
        // too long can be told from one that fits.
        std::vector<std::uint8_t> bytes;
        std::size_t size = 0;
    };

    virtual ~DatagramSocket() = default;
    // The next datagram, waiting at most `wait`; none when none came.
    virtual std::optional<Datagram> receive(LobbyTime wait) = 0;
    virtual void send(const LobbyEndpoint& to, const std::vector<std::uint8_t>& bytes) = 0;
};
