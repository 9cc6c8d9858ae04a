#include "lobby/LobbyServer.hpp"

namespace {

// Datagrams taken in one step before the rooms' ends are looked at again.
constexpr int batch = 256;
// Looking through every room for its end is done at most this often.
constexpr LobbyTime expiryInterval = std::chrono::seconds(1);

}  // namespace

LobbyServer::LobbyServer(DatagramSocket& socket, LobbyClock& clock, RoomDirectory& rooms)
    : socket_(socket), clock_(clock), rooms_(rooms), lastExpiry_(clock.now()) {}

void LobbyServer::step(LobbyTime wait) {
    for (int taken = 0; taken < batch; ++taken) {
        std::optional<DatagramSocket::Datagram> datagram =
            socket_.receive(taken == 0 ? wait : LobbyTime::zero());
        if (!datagram) {
            break;
        }
        if (datagram->size > LobbyMessage::maxDatagramBytes) {
            continue;
        }
        const auto replies = rooms_.receive(datagram->from, datagram->bytes, clock_.now());
        for (const RoomDirectory::Outgoing& out : replies) {
            socket_.send(out.to, out.bytes);
        }
    }
    const LobbyTime now = clock_.now();
    if (now - lastExpiry_ >= expiryInterval) {
        rooms_.expire(now);
        lastExpiry_ = now;
    }
}
