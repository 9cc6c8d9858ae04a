#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lobby/LobbyEndpoint.hpp"

// The way to the other game through a relay, for the pairs whose routers
// let no datagram through directly (one behind a router that gives every
// destination a port of its own, say). The room client asks for it once
// the direct way has failed for a while, and goes by what progress() says.
class RelayPath {
public:
    using Send =
        std::function<void(const LobbyEndpoint& to, const std::vector<std::uint8_t>& bytes)>;

    struct Request {
        // This side hosts the room (the other joined it) or joined it.
        bool hosting = false;
        std::string code;
        LobbyEndpoint lobby;
        // This game's socket as the lobby saw it, and the other game's
        // addresses as the lobby told them.
        LobbyEndpoint seenAs;
        LobbyEndpoint peerSeenAs;
        std::vector<LobbyEndpoint> peerLocals;
        // The port of this game's own socket (ENet's).
        std::uint16_t localPort = 0;
        // Datagrams from this game's own socket.
        Send send;
    };
    struct Progress {
        enum class Status { Trying, Ready, Failed };
        Status status = Status::Trying;
        // Ready: the address ENet uses to reach the other game through the
        // relay (the guest connects to it; on the host, for reports).
        LobbyEndpoint address;
        // Failed: what happened and what to try, for the player.
        std::string message;
    };

    virtual ~RelayPath() = default;
    // Starts reaching the other game; `now` in seconds of the client's clock.
    virtual void begin(const Request& request, double now) = 0;
    virtual Progress progress(double now) = 0;
    // A datagram on this game's socket that is neither the lobby's nor a
    // punch; true when it was the relay's.
    virtual bool receive(const LobbyEndpoint& from, const std::vector<std::uint8_t>& bytes) {
        (void)from;
        (void)bytes;
        return false;
    }
};
