/*
 * Carries a session's messages between two machines over ENet, as the listening or the connecting
 * side. listen and connect create the ENet host and hand it to an EnetLink, which owns it from
 * then on. poll has to be called regularly: it drives ENet, and take turns what ENet reports into
 * the link's events. peer_ is null while there is no other side, and closing_ marks a link that
 * sends and reports nothing more.
 */
#include "net/EnetLink.hpp"

#include <enet/enet.h>

#include <mutex>
#include <stdexcept>

#include "net/NetMessage.hpp"

namespace {

constexpr std::size_t channelCount = 2;
// The one player and a second slot, so that a second attempt is seen (and
// refused) instead of silently ignored.
constexpr std::size_t hostPeers = 2;
constexpr enet_uint32 lingerMs = 250;

std::mutex libraryMutex;
int libraryUsers = 0;

enet_uint8 channelId(Link::Channel channel) {
    return channel == Link::Channel::Control ? 0 : 1;
}

ENetHost* created(const ENetAddress* address, std::size_t peers) {
    ENetHost* host = enet_host_create(address, peers, channelCount, 0, 0);
    if (host != nullptr) {
        // ENet applies this limit itself, in addition to the size checks in send and take.
        host->maximumPacketSize = NetMessage::maxPacketBytes;
    }
    return host;
}

}  // namespace

EnetLink::Library::Library() {
    const std::lock_guard<std::mutex> lock(libraryMutex);
    // A failed start throws before the count goes up, so the next link tries again. The mutex
    // keeps links made on different threads from starting or stopping ENet twice.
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

EnetLink::EnetLink(ENetHost* host, ENetPeer* peer, bool listening)
    : host_(host), peer_(peer), listening_(listening) {}

std::unique_ptr<EnetLink> EnetLink::listen(std::uint16_t port, const std::string& onlyAt) {
    // Keeps ENet running until the new link's own library_ has been counted, and releases it if an
    // exception leaves the function.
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
    return std::unique_ptr<EnetLink>(new EnetLink(host, nullptr, true));
}

std::unique_ptr<EnetLink> EnetLink::connect(const NetAddress& to) {
    Library library;
    ENetAddress address{};
    address.port = to.port;
    // A numeric address is tried first, so a name lookup, which can block, happens only for real
    // names.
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
        // No EnetLink owns the host yet, so it has to be destroyed by hand before throwing.
        enet_host_destroy(host);
        throw std::runtime_error("cannot connect to " + to.toString());
    }
    // The 0 keeps ENet's default retry limit. With minimum and maximum equal, that limit cannot
    // end the connection before the full 32 s.
    enet_peer_timeout(peer, 0, peerTimeoutMs, peerTimeoutMs);
    // Sends the connection request now instead of at the first poll. The link returned is not
    // connected yet; poll reports that later.
    enet_host_flush(host);
    return std::unique_ptr<EnetLink>(new EnetLink(host, peer, false));
}

std::unique_ptr<EnetLink> EnetLink::open(NetSession::Role role, const NetAddress& address) {
    return role == NetSession::Role::Host ? listen(address.port) : connect(address);
}

EnetLink::~EnetLink() {
    // Without a disconnect() before it, destruction cuts the peer at once. Otherwise ENet is
    // served in slices of up to 10 ms until the other side confirms or 250 ms have passed.
    if (peer_ != nullptr && closing_) {
        const enet_uint32 until = enet_time_get() + lingerMs;
        ENetEvent event;
        while (peer_ != nullptr && enet_time_get() < until &&
               enet_host_service(host_, &event, 10) >= 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                // A received packet belongs to the receiver, so even an unread one must be freed.
                enet_packet_destroy(event.packet);
            } else if (event.type == ENET_EVENT_TYPE_DISCONNECT && event.peer == peer_) {
                peer_ = nullptr;
            }
        }
    }
    if (peer_ != nullptr) {
        enet_peer_disconnect_now(peer_, 0);
    }
    enet_host_destroy(host_);
}

void EnetLink::wait(std::uint32_t ms) {
    enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
    enet_socket_wait(host_->socket, &condition, ms);
}

std::uint16_t EnetLink::port() const {
    return host_->address.port;
}

void EnetLink::send(Channel channel, const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() > NetMessage::maxPacketBytes) {
        throw std::length_error("a network message of " + std::to_string(bytes.size()) +
                                " bytes is larger than the protocol's " +
                                std::to_string(NetMessage::maxPacketBytes));
    }
    // Messages sent before the connection stands are dropped silently, reliable ones too, so
    // callers should wait for the Connected event.
    if (peer_ == nullptr || closing_ || peer_->state != ENET_PEER_STATE_CONNECTED) {
        return;
    }
    const enet_uint32 flags = channel == Channel::Control ? ENET_PACKET_FLAG_RELIABLE : 0;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
    // ENet takes over the packet only when the send succeeds; after a failure it is still ours to
    // free.
    if (packet != nullptr && enet_peer_send(peer_, channelId(channel), packet) != 0) {
        enet_packet_destroy(packet);
    }
    // Out now rather than at the next poll, a frame later.
    enet_host_flush(host_);
}

std::vector<Link::Event> EnetLink::poll() {
    std::vector<Event> events;
    ENetEvent event;
    while (enet_host_service(host_, &event, 0) > 0) {
        take(events, event);
    }
    // ENet is still served while closing, so that the farewell goes out, but the caller no longer
    // hears of anything.
    if (closing_) {
        events.clear();
    }
    return events;
}

void EnetLink::take(std::vector<Event>& events, const ENetEvent& event) {
    switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
            // accepted_ is never reset, so a host whose player has left refuses newcomers as well.
            if (listening_ && (accepted_ || closing_)) {
                ++refused_;
                enet_peer_disconnect_now(event.peer, 0);
                return;
            }
            // The guest has had its peer_ and timeout since connect, so only the host sets them
            // here.
            if (listening_) {
                accepted_ = true;
                peer_ = event.peer;
                enet_peer_timeout(peer_, 0, peerTimeoutMs, peerTimeoutMs);
            }
            events.push_back(Event{Event::Type::Connected, Channel::Control, {}});
            return;
        case ENET_EVENT_TYPE_RECEIVE: {
            const bool ours = event.peer == peer_ && peer_ != nullptr;
            if (!ours || event.channelID >= channelCount ||
                event.packet->dataLength > NetMessage::maxPacketBytes) {
                ++dropped_;
            } else {
                const auto* data = static_cast<const std::uint8_t*>(event.packet->data);
                events.push_back(
                    Event{Event::Type::Received,
                          event.channelID == 0 ? Channel::Control : Channel::Inputs,
                          std::vector<std::uint8_t>(data, data + event.packet->dataLength)});
            }
            // Reached for dropped and accepted packets alike; the event holds its own copy of the
            // bytes.
            enet_packet_destroy(event.packet);
            return;
        }
        case ENET_EVENT_TYPE_DISCONNECT:
            // The end of any other connection is ignored. Clearing peer_ makes later sends return
            // early and spares the destructor a second disconnect.
            if (event.peer == peer_ && peer_ != nullptr) {
                peer_ = nullptr;
                events.push_back(Event{Event::Type::Disconnected, Channel::Control, {}});
            }
            return;
        case ENET_EVENT_TYPE_NONE:
            return;
    }
}

void EnetLink::disconnect() {
    if (closing_) {
        return;
    }
    closing_ = true;
    if (peer_ != nullptr) {
        // After what was sent: a refusal's reason reaches the other side first.
        enet_peer_disconnect_later(peer_, 0);
        enet_host_flush(host_);
    }
}
