/*
 * Carries a session's messages over an ENet host, as a guest with one peer or as a listener with
 * many callers. poll drives everything: it services the host, turns ENet's events into Link events
 * through take and, when listening, lets stale connections go through reap. A listener numbers its
 * callers as they connect, and keep makes one of them peer_, the one that send and disconnect go
 * to. Each peer place of the host has a record in callers_, which tells a new connection from an
 * earlier one in the same place. After disconnect the link sends no more messages and reports no
 * more events.
 */
#include "net/EnetLink.hpp"

#include <enet/enet.h>
#include <sys/socket.h>

#include <cstring>
#include <mutex>
#include <stdexcept>

#include "net/NetMessage.hpp"

namespace {

constexpr std::size_t channelCount = 2;
// The one player and room for callers in their handshake, so that a few
// strangers cannot keep a guest out while they are let go.
constexpr std::size_t hostPeers = 16;
constexpr enet_uint32 lingerMs = 250;
// Sent with every disconnect of this game's: a disconnect without it is
// ENet giving up on a silent peer.
constexpr enet_uint32 goodbye = 1;
// Each round reads at most 256 datagrams (ENet's own limit).
constexpr int maxDrainRounds = 64;

// Guards libraryUsers and keeps the first start and the last stop of ENet from overlapping when
// links are made or destroyed on several threads.
std::mutex libraryMutex;
int libraryUsers = 0;

// The link whose host is being serviced on this thread: ENet's intercept
// is told the host only.
thread_local EnetLink* servicing = nullptr;

// Names the serviced link for as long as a scope lasts. The one before is put back at the end, so
// a link serviced from inside another's datagram handler does not leave the outer one without its
// name.
class Servicing {
public:
    explicit Servicing(EnetLink* link) : before_(servicing) { servicing = link; }
    ~Servicing() { servicing = before_; }
    Servicing(const Servicing&) = delete;
    Servicing& operator=(const Servicing&) = delete;

private:
    EnetLink* before_;
};

enet_uint8 channelId(Link::Channel channel) {
    return channel == Link::Channel::Control ? 0 : 1;
}

ENetHost* created(const ENetAddress* address, std::size_t peers) {
    // The two zeros set no bandwidth limit in either direction. The result is null when the socket
    // cannot be made or bound, and the callers turn that into an exception.
    ENetHost* host = enet_host_create(address, peers, channelCount, 0, 0);
    if (host != nullptr) {
        // ENet itself then refuses a larger incoming packet, before its fragments are put
        // together.
        host->maximumPacketSize = NetMessage::maxPacketBytes;
        // A burst of strangers' datagrams between two reads must not push
        // out the other player's.
        enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF,
                               EnetLink::wantedReceiveBufferBytes);
    }
    return host;
}

}  // namespace

EnetLink::Library::Library() {
    const std::lock_guard<std::mutex> lock(libraryMutex);
    // The count goes up only after a successful start, so after a failure the next link tries
    // again.
    if (libraryUsers == 0 && enet_initialize() != 0) {
        throw std::runtime_error("could not start ENet, the network library");
    }
    ++libraryUsers;
}

EnetLink::Library::~Library() {
    const std::lock_guard<std::mutex> lock(libraryMutex);
    if (--libraryUsers == 0) {
        enet_deinitialize();
    }
}

// Takes over the host, which the destructor destroys. There is one record for each peer place,
// which the index arithmetic in placeOf relies on.
EnetLink::EnetLink(ENetHost* host, ENetPeer* peer, bool listening,
                   std::function<double()> secondsNow)
    : host_(host),
      peer_(peer),
      listening_(listening),
      now_(std::move(secondsNow)),
      callers_(host->peerCount) {}

std::unique_ptr<EnetLink> EnetLink::listen(std::uint16_t port, const std::string& onlyAt,
                                           std::function<double()> secondsNow) {
    // Holds ENet open until the new link's own library_ member counts as a user; on an exception
    // the count drops back. That member is declared before the others, so it is released last,
    // after the destructor has destroyed the host.
    Library library;
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!onlyAt.empty() && enet_address_set_host_ip(&address, onlyAt.c_str()) != 0) {
        throw std::runtime_error("cannot listen on " + onlyAt + ": it is no IPv4 address");
    }
    ENetHost* host = created(&address, hostPeers);
    if (host == nullptr) {
        throw std::runtime_error("cannot listen on port " + std::to_string(port) +
                                 ": it is in use by another program or not allowed");
    }
    return std::unique_ptr<EnetLink>(new EnetLink(host, nullptr, true, std::move(secondsNow)));
}

std::unique_ptr<EnetLink> EnetLink::connect(const NetAddress& to) {
    Library library;
    ENetAddress address{};
    address.port = to.port;
    // A dotted IPv4 address is read directly; only other text goes on to the name lookup.
    if (enet_address_set_host_ip(&address, to.host.c_str()) != 0 &&
        enet_address_set_host(&address, to.host.c_str()) != 0) {
        throw std::runtime_error("cannot find the host " + to.host);
    }
    ENetHost* host = created(nullptr, 1);
    if (host == nullptr) {
        throw std::runtime_error("cannot open a network connection to " + to.toString());
    }
    ENetPeer* peer = enet_host_connect(host, &address, channelCount, 0);
    if (peer == nullptr) {
        // No link owns the host yet, so it has to be destroyed here.
        enet_host_destroy(host);
        throw std::runtime_error("cannot connect to " + to.toString());
    }
    // With the minimum equal to the maximum, ENet gives up after the same time whatever the round
    // trip is; the 0 keeps its default limit.
    enet_peer_timeout(peer, 0, peerTimeoutMs, peerTimeoutMs);
    // Sends the connection request now instead of at the first poll.
    enet_host_flush(host);
    return std::unique_ptr<EnetLink>(new EnetLink(host, peer, false, {}));
}

std::unique_ptr<EnetLink> EnetLink::unconnected() {
    Library library;
    // Bound now, so its port is known before the first datagram goes.
    ENetAddress any{};
    any.host = ENET_HOST_ANY;
    any.port = 0;
    ENetHost* host = created(&any, 1);
    if (host == nullptr) {
        throw std::runtime_error("cannot open a network socket for online play");
    }
    return std::unique_ptr<EnetLink>(new EnetLink(host, nullptr, false, {}));
}

void EnetLink::connectTo(const NetAddress& to) {
    // peer_ is set only once ENet has accepted the request, so after a failed lookup connectTo may
    // be called again with another address.
    if (listening_ || peer_ != nullptr || closing_) {
        throw std::logic_error("connectTo is for an unconnected guest's link, once");
    }
    ENetAddress address{};
    address.port = to.port;
    if (enet_address_set_host_ip(&address, to.host.c_str()) != 0 &&
        enet_address_set_host(&address, to.host.c_str()) != 0) {
        throw std::runtime_error("cannot find the host " + to.host);
    }
    peer_ = enet_host_connect(host_, &address, channelCount, 0);
    if (peer_ == nullptr) {
        throw std::runtime_error("cannot connect to " + to.toString());
    }
    enet_peer_timeout(peer_, 0, peerTimeoutMs, peerTimeoutMs);
    enet_host_flush(host_);
}

void EnetLink::sendDatagram(const std::array<std::uint8_t, 4>& address, std::uint16_t port,
                            const std::vector<std::uint8_t>& bytes) {
    ENetAddress to{};
    // The four bytes are copied as they are, since ENet also keeps the host in network order; the
    // port is in the machine's own order.
    std::memcpy(&to.host, address.data(), address.size());
    to.port = port;
    ENetBuffer buffer;
    // ENet's buffer has no const form, but sending only reads from it.
    buffer.data = const_cast<std::uint8_t*>(bytes.data());
    buffer.dataLength = bytes.size();
    enet_socket_send(host_->socket, &to, &buffer, 1);
}

void EnetLink::takeDatagrams(std::uint8_t firstByte, DatagramHandler take) {
    datagramFirstByte_ = firstByte;
    takeDatagram_ = std::move(take);
    // An empty handler takes the intercept out again, and every datagram goes to ENet.
    host_->intercept = takeDatagram_ ? &EnetLink::intercept : nullptr;
}

int EnetLink::intercept(ENetHost* host, ENetEvent* event) {
    (void)event;
    EnetLink* link = servicing;
    // Returning 0 leaves the datagram to ENet. The length is tested before the first byte is read.
    if (link == nullptr || link->host_ != host || !link->takeDatagram_ ||
        host->receivedDataLength == 0 || host->receivedData[0] != link->datagramFirstByte_) {
        return 0;
    }
    Datagram datagram;
    std::memcpy(datagram.address.data(), &host->receivedAddress.host, datagram.address.size());
    datagram.port = host->receivedAddress.port;
    // Points into ENet's own receive buffer, so the handler must copy whatever it wants to keep
    // after it returns.
    datagram.bytes = host->receivedData;
    datagram.size = host->receivedDataLength;
    // 1 tells ENet to skip the datagram. The event is left untouched, so a datagram that was taken
    // shows up in no poll.
    return link->takeDatagram_(datagram) ? 1 : 0;
}

std::unique_ptr<EnetLink> EnetLink::open(NetSession::Role role, const NetAddress& address) {
    // A host uses only the address's port and listens on every address of the machine.
    return role == NetSession::Role::Host ? listen(address.port) : connect(address);
}

EnetLink::~EnetLink() {
    const Servicing serviced(this);
    // Waits only if disconnect was called while there was a peer. Each service call lasts at most
    // 10 ms, and the loop ends when the peer's disconnect arrives, the time is up or ENet reports
    // an error. Packets that still come in are freed unread.
    if (peer_ != nullptr && closing_) {
        const enet_uint32 until = enet_time_get() + lingerMs;
        ENetEvent event;
        while (peer_ != nullptr && enet_time_get() < until &&
               enet_host_service(host_, &event, 10) >= 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_) {
                peer_ = nullptr;
            }
        }
    }
    if (peer_ != nullptr) {
        // Reached without a disconnect before, or when the wait ran out: one goodbye is sent, with
        // no wait for an answer.
        enet_peer_disconnect_now(peer_, goodbye);
    }
    enet_host_destroy(host_);
}

double EnetLink::now() const {
    return now_ ? now_() : enet_time_get() / 1000.0;
}

bool EnetLink::readable() const {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    // A wait of 0 ms only asks whether a datagram is there and takes none.
    return enet_socket_wait(host_->socket, &condition, 0) == 0 &&
           (condition & ENET_SOCKET_WAIT_RECEIVE) != 0;
}

int EnetLink::receiveBufferBytes() const {
    int bytes = 0;
    socklen_t size = sizeof bytes;
    getsockopt(host_->socket, SOL_SOCKET, SO_RCVBUF, &bytes, &size);
    return bytes;
}

void EnetLink::wait(std::uint32_t ms) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    enet_socket_wait(host_->socket, &condition, ms);
}

std::uint16_t EnetLink::port() const {
    // A guest's socket bound where the system chose: ENet never asked it.
    ENetAddress bound{};
    if (enet_socket_get_address(host_->socket, &bound) == 0) {
        return bound.port;
    }
    return host_->address.port;
}

void EnetLink::send(Channel channel, const std::vector<std::uint8_t>& bytes) {
    if (peer_ == nullptr || closing_) {
        return;
    }
    // A listener's peer is addressed by its caller number; a guest has one peer, and sendTo
    // ignores the number there.
    const std::uint32_t to = listening_ ? callerAt(peer_).id : 0;
    sendTo(to, channel, bytes);
}

void EnetLink::sendTo(std::uint32_t caller, Channel channel,
                      const std::vector<std::uint8_t>& bytes) {
    // Tested before the connection is, so a message that is too large throws even when nobody
    // would receive it.
    if (bytes.size() > NetMessage::maxPacketBytes) {
        throw std::length_error("a network message of " + std::to_string(bytes.size()) +
                                " bytes is larger than the protocol's " +
                                std::to_string(NetMessage::maxPacketBytes));
    }
    ENetPeer* to = listening_ ? peerOf(caller) : peer_;
    // A peer that is still connecting, or was told to disconnect later, is not in this state, so
    // nothing follows the last message before a cut.
    if (to == nullptr || closing_ || to->state != ENET_PEER_STATE_CONNECTED) {
        return;
    }
    // Without a flag ENet sends unreliably but in sequence.
    const enet_uint32 flags = channel == Channel::Control ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    // ENet owns the packet only once the send has succeeded; otherwise it must be freed here.
    if (packet != nullptr && enet_peer_send(to, channelId(channel), packet) != 0) {
        enet_packet_destroy(packet);
    }
    // Out now rather than at the next poll, a frame later.
    enet_host_flush(host_);
}

void EnetLink::keep(std::uint32_t caller) {
    // The first caller kept stays: another keep has no effect until that one is cut or
    // disconnects. An unknown number leaves peer_ null.
    if (listening_ && peer_ == nullptr) {
        peer_ = peerOf(caller);
    }
}

void EnetLink::cut(std::uint32_t caller) {
    ENetPeer* peer = listening_ ? peerOf(caller) : nullptr;
    if (peer == nullptr) {
        return;
    }
    Caller& known = callerAt(peer);
    // A second cut would count the caller twice and put off the moment when reap lets it go.
    if (known.cutAt) {
        return;
    }
    known.cutAt = now();
    ++refused_;
    if (peer == peer_) {
        // Frees the role of the kept peer, so another caller can be kept while this one is still
        // leaving.
        peer_ = nullptr;
    }
    // After what was sent: a refusal's reason reaches the caller first.
    enet_peer_disconnect_later(peer, goodbye);
    enet_host_flush(host_);
}

EnetLink::Caller& EnetLink::placeOf(ENetPeer* peer) {
    // The peers lie in one array in the host, so the distance from its start is the index of the
    // record.
    return callers_[static_cast<std::size_t>(peer - host_->peers)];
}

EnetLink::Caller& EnetLink::callerAt(ENetPeer* peer) {
    Caller& known = placeOf(peer);
    // ENet uses its places again: another connection id means a new caller, which must not inherit
    // the number or the cut of the last one. The time starts when the connection is first looked
    // at.
    if (!known.seen || known.connectId != peer->connectID) {
        known = Caller{};
        known.seen = true;
        known.connectId = peer->connectID;
        known.since = now();
    }
    return known;
}

ENetPeer* EnetLink::peerOf(std::uint32_t caller) {
    for (std::size_t index = 0; index < host_->peerCount; ++index) {
        ENetPeer* peer = &host_->peers[index];
        // 0 is the number of connections that ENet has not yet reported as connected, so without
        // this test a search for 0 would find one of those.
        if (caller != 0 && peer->state != ENET_PEER_STATE_DISCONNECTED &&
            callerAt(peer).id == caller) {
            return peer;
        }
    }
    return nullptr;
}

std::vector<Link::Event> EnetLink::poll() {
    const Servicing serviced(this);
    std::vector<Event> events;
    ENetEvent event;
    for (int round = 0; round < maxDrainRounds; ++round) {
        while (enet_host_service(host_, &event, 0) > 0) {
            take(events, event);
        }
        // ENet can report no event while datagrams still wait, so the socket itself is asked. The
        // limit on rounds keeps a steady flood from holding the caller here.
        if (!readable()) {
            break;
        }
    }
    if (listening_) {
        // After the events, so that a caller whose handshake ended in this poll already has its
        // number and is not taken for half-open.
        reap();
    }
    if (closing_) {
        // The host is still serviced after disconnect, so that the last packets and the goodbye
        // get through, but the session hears nothing more.
        events.clear();
    }
    return events;
}

void EnetLink::reap() {
    const double t = now();
    for (std::size_t index = 0; index < host_->peerCount; ++index) {
        ENetPeer* peer = &host_->peers[index];
        // The kept peer is never let go here.
        if (peer->state == ENET_PEER_STATE_DISCONNECTED || peer == peer_) {
            continue;
        }
        Caller& known = callerAt(peer);
        const bool halfOpen = known.id == 0 && t - known.since >= NetSession::handshakeSeconds;
        // A caller cut at 12.0 s is let go by the first poll at 13.0 s or later, if it is still
        // there.
        const bool lingering = known.cutAt && t - *known.cutAt >= cutSeconds;
        if (halfOpen || lingering) {
            // Cut callers were already counted in cut.
            refused_ += halfOpen ? 1 : 0;
            // A reset sends nothing and raises no event, so the record has to be emptied here as
            // well.
            enet_peer_reset(peer);
            known = Caller{};
        }
    }
}

void EnetLink::take(std::vector<Event>& events, const ENetEvent& event) {
    // A listener hears every peer, a guest only the one it connected to. A packet from another
    // peer must still be freed.
    const bool ours = listening_ || event.peer == peer_;
    if (!ours || event.peer == nullptr) {
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            ++dropped_;
            enet_packet_destroy(event.packet);
        }
        return;
    }
    // ENet has reset a disconnected peer (its connection's id is gone) before
    // reporting it: what was known of it stays in its place until then.
    Caller* known = !listening_                                ? nullptr
                    : event.type == ENET_EVENT_TYPE_DISCONNECT ? &placeOf(event.peer)
                                                               : &callerAt(event.peer);
    // Copied out now, because a disconnect empties the record before its event is made.
    const std::uint32_t from = known != nullptr ? known->id : 0;
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // On the listening side the peer comes with ENet's default limits, so they are set
            // here for each connection.
            enet_peer_timeout(event.peer, 0, peerTimeoutMs, peerTimeoutMs);
            if (known != nullptr) {
                // Numbers start at 1 and are not used again for later callers, so a late call with
                // an old number finds nobody.
                known->id = nextCaller_++;
                events.push_back(Event{Event::Type::Connected, Channel::Control, {}, known->id});
            } else {
                events.push_back(Event{Event::Type::Connected, Channel::Control, {}, 0});
            }
            return;
        case ENET_EVENT_TYPE_RECEIVE: {
            // A cut caller may still send until it has gone; its packets count as dropped and do
            // not reach the session.
            if ((known != nullptr && (known->id == 0 || known->cutAt)) ||
                event.channelID >= channelCount ||
                event.packet->dataLength > NetMessage::maxPacketBytes) {
                ++dropped_;
            } else {
                // The bytes are copied into the event, as the packet is freed below in either
                // case.
                const auto* data = static_cast<const std::uint8_t*>(event.packet->data);
                events.push_back(
                    Event{Event::Type::Received,
                          event.channelID == 0 ? Channel::Control : Channel::Inputs,
                          std::vector<std::uint8_t>(data, data + event.packet->dataLength), from});
            }
            enet_packet_destroy(event.packet);
            return;
        }
        case ENET_EVENT_TYPE_DISCONNECT: {
            // A caller that never got a number was never announced, and a cut one was let go by
            // the session itself, so neither is reported.
            const bool told = known == nullptr || (known->id != 0 && !known->cutAt);
            if (event.peer == peer_) {
                // From here send does nothing, the destructor has no peer to wait for and a
                // listener can keep another caller.
                peer_ = nullptr;
            }
            if (known != nullptr) {
                *known = Caller{};
            }
            if (told) {
                const auto type =
                    event.data == goodbye ? Event::Type::Disconnected : Event::Type::Lost;
                events.push_back(Event{type, Channel::Control, {}, from});
            }
            return;
        }
        case ENET_EVENT_TYPE_NONE:
            return;
    }
}

void EnetLink::disconnect() {
    if (closing_) {
        return;
    }
    // peer_ stays set, since the destructor waits for its goodbye; closing_ alone stops further
    // sends.
    closing_ = true;
    if (peer_ != nullptr) {
        // After what was sent: a refusal's reason reaches the other side first.
        enet_peer_disconnect_later(peer_, goodbye);
        enet_host_flush(host_);
    }
}
