#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lobby/LobbyMessage.hpp"

class RelayBridge;

// A host's way in for guests that cannot reach it directly: an address on
// the relay named in the lobby's ticket, whose traffic reaches the game's
// ENet host at `game` as callers on loopback. The relay works in a
// thread of its own, so that a relayed packet waits for no frame; every
// call here returns at once, for the screen to ask each frame.
//
// The host tells the lobby relayed() once Ready (LobbyMessage::Relayed);
// the lobby passes it to each guest that joins, whose ENet connects to it
// as to any address. permit() each guest's address as the lobby reports it
// (Peer::seenAs): the relay lets in only addresses the host asked for.
class RelayPath {
public:
    enum class State { Starting, Ready, Failed };

    RelayPath(const LobbyMessage::RelayTicket& ticket, const LobbyEndpoint& game);
    // Carries what the game sent last, gives the address back to the relay
    // and ends the thread (within a few hundredths of a second).
    ~RelayPath();
    RelayPath(const RelayPath&) = delete;
    RelayPath& operator=(const RelayPath&) = delete;

    void permit(const LobbyEndpoint& guest);

    // Ready or Failed within TurnClient::allocateLimit of the start.
    State state() const;
    // The address guests send to, once Ready.
    std::optional<LobbyEndpoint> relayed() const;
    // What went wrong, for the player ("relay 203.0.113.5:3478: ..."), once Failed.
    std::string failure() const;
    // Relayed peers heard so far.
    std::size_t peers() const;

private:
    void run(LobbyMessage::RelayTicket ticket, LobbyEndpoint game);

    mutable std::mutex mutex_;
    State state_ = State::Starting;
    std::optional<LobbyEndpoint> relayed_;
    std::string failure_;
    std::size_t peers_ = 0;
    std::vector<LobbyEndpoint> toPermit_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
