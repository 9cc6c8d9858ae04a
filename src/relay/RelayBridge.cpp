/*
 * Carries datagrams between a TURN server and the game, over one socket toward the server and one
 * loopback socket per remote peer. pump() polls them all: fromRelay() passes the server's
 * datagrams through the client to the game, and fromGame() takes the answers back. Output gathers
 * in the client until flush() sends it, so the constructor, pump(), permit() and close() each end
 * with one.
 */
#include "relay/RelayBridge.hpp"

#include <poll.h>

namespace {

// Datagrams taken from one socket in one round.
constexpr int batch = 256;

}  // namespace

RelayBridge::RelayBridge(const LobbyEndpoint& server, TurnClient::Credentials credentials,
                         const LobbyEndpoint& game, std::function<std::uint32_t()> random,
                         LobbyTime now)
    : server_(server),
      socket_(server.family == LobbyEndpoint::Family::V4 ? "0.0.0.0" : "::", 0),
      game_(game),
      client_(std::move(credentials), std::move(random)) {
    client_.start(now);
    flush();
}

void RelayBridge::pump(LobbyTime now, LobbyTime wait) {
    // Entry 0 is the relay socket and entry i belongs to peers_[i - 1]. Peers are only added at
    // the end, so these indices still match after fromRelay() has added some.
    std::vector<pollfd> ready{{socket_.descriptor(), POLLIN, 0}};
    for (const Peer& peer : peers_) {
        ready.push_back({peer.local->descriptor(), POLLIN, 0});
    }
    // poll() takes milliseconds and gets the count unconverted. On a timeout (0) or an error (-1)
    // nothing is read, but the tick and flush below still run.
    if (poll(ready.data(), ready.size(), static_cast<int>(wait.count())) > 0) {
        if (ready[0].revents != 0) {
            fromRelay(now);
        }
        // Peers made by fromRelay() have no entry yet: they are read next round.
        for (std::size_t i = 1; i < ready.size(); ++i) {
            if (ready[i].revents != 0) {
                fromGame(peers_[i - 1], now);
            }
        }
    }
    client_.tick(now);
    flush();
}

void RelayBridge::fromRelay(LobbyTime now) {
    for (int taken = 0; taken < batch; ++taken) {
        std::optional<DatagramSocket::Datagram> datagram = socket_.receive(LobbyTime::zero());
        if (!datagram) {
            break;
        }
        // Skipped datagrams count toward the batch too. Those left in the socket make the next
        // poll() return at once.
        if (datagram->from != server_ || datagram->size != datagram->bytes.size()) {
            continue;
        }
        client_.receive(datagram->bytes, now);
    }
    for (TurnClient::Delivery& delivery : client_.takeDelivered()) {
        if (Peer* peer = peerFor(delivery.from)) {
            peer->local->send(game_, delivery.bytes);
        }
    }
}

void RelayBridge::fromGame(Peer& peer, LobbyTime now) {
    for (int taken = 0; taken < batch; ++taken) {
        std::optional<DatagramSocket::Datagram> datagram = peer.local->receive(LobbyTime::zero());
        if (!datagram) {
            break;
        }
        if (datagram->from != game_ || datagram->size != datagram->bytes.size()) {
            continue;
        }
        client_.sendTo(peer.remote, datagram->bytes, now);
    }
}

// Peers are never removed, so a remote keeps its loopback port, and once maxPeers are known a new
// remote gets null and its datagrams are dropped. The pointer holds only until the next push_back.
RelayBridge::Peer* RelayBridge::peerFor(const LobbyEndpoint& remote) {
    for (Peer& peer : peers_) {
        if (peer.remote == remote) {
            return &peer;
        }
    }
    if (peers_.size() >= TurnClient::maxPeers) {
        return nullptr;
    }
    peers_.push_back({remote, std::make_unique<UdpSocket>("127.0.0.1", 0)});
    return &peers_.back();
}

void RelayBridge::permit(const LobbyEndpoint& peer, LobbyTime now) {
    client_.permit(peer, now);
    // Sends the request now, not at the end of the next pump().
    flush();
}

void RelayBridge::close() {
    client_.close();
    flush();
}

void RelayBridge::flush() {
    for (const auto& bytes : client_.takeOutgoing()) {
        socket_.send(server_, bytes);
    }
}
