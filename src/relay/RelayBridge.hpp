#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "lobby/UdpSocket.hpp"
#include "relay/TurnClient.hpp"

// The relay as the game's ENet host sees it. ENet owns its socket and knows
// nothing of TURN, so each peer that reaches the relayed address gets a
// socket of its own on loopback: what the peer sends through the relay comes
// to the game from there, and what the game answers there goes back through
// the relay. To ENet a relayed guest is one more caller on 127.0.0.1.
class RelayBridge {
public:
    // Asks `server` for an address at once; relayed peers' datagrams go to
    // `game`, the game's ENet host (on loopback unless it listens elsewhere). Throws
    // std::runtime_error when no socket can be opened.
    RelayBridge(const LobbyEndpoint& server, TurnClient::Credentials credentials,
                const LobbyEndpoint& game, std::function<std::uint32_t()> random, LobbyTime now);
    RelayBridge(const RelayBridge&) = delete;
    RelayBridge& operator=(const RelayBridge&) = delete;

    // One round: waits at most `wait` for a datagram on any of the sockets,
    // carries what came (a bounded batch) and keeps the allocation.
    void pump(LobbyTime now, LobbyTime wait);
    void permit(const LobbyEndpoint& peer, LobbyTime now);
    // Gives the allocation back (one datagram, not waited on).
    void close();

    const TurnClient& client() const { return client_; }
    // The sockets ENet hears relayed peers from, one per peer.
    std::size_t peers() const { return peers_.size(); }

private:
    struct Peer {
        LobbyEndpoint remote;
        std::unique_ptr<UdpSocket> local;
    };

    void fromRelay(LobbyTime now);
    void fromGame(Peer& peer, LobbyTime now);
    Peer* peerFor(const LobbyEndpoint& remote);
    void flush();

    LobbyEndpoint server_;
    UdpSocket socket_;
    LobbyEndpoint game_;
    TurnClient client_;
    std::vector<Peer> peers_;
};
