#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/NetSession.hpp"

class Application;

// This game's one online session and the matches played over it: hosting
// or joining, the other player's seat, starting each match on both sides
// at the same simulation frame, holding the frame loop until both players'
// inputs are there, and the way back to the menu with a message when the
// session ends. The online screen and the command line drive it.
class OnlineMatch {
public:
    static OnlineMatch& instance();

    // Hooks into the frame loop (once, when the game is put together).
    void attach(Application& application);

    // Listens on the port (1..65535); false, with message() saying why
    // (e.g. the port is in use), when it cannot.
    bool host(std::uint16_t port);
    // Connects to ADDRESS[:PORT] (IPv4 address or host name, port 27960 by
    // default); false, with message(), for an address that cannot be used.
    bool join(const std::string& address);
    // Ends the session (the other side is told) and empties the other player's seat.
    void leave();

    // The running session, or null.
    NetSession* session();
    bool hosting() const;
    // The slot the local player takes: 0 for the host, 1 for the guest.
    int localSlot() const;

    // Host, in the lobby, with the local player seated: starts a match in the arena.
    void startMatch(const std::string& arenaPath);

    // "delay 3 frames, 48 ms": the input delay and the round trip it was chosen for.
    std::string delayLine() const;
    // While a match waits for the other player: "waiting for the other player"
    // after 0.25 s, "connection lost, waiting (12 s)" after 10 s; else empty.
    std::string waitLine() const;
    // Why the last session ended or could not start; empty when there is nothing to say.
    const std::string& message() const;
    // The machine's IPv4 addresses, for the host to tell the other player.
    static std::vector<std::string> localAddresses();
};
