#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/Link.hpp"
#include "net/NetAddress.hpp"
#include "net/NetSession.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

// A Link over ENet (UDP, IPv4): channel 0 carries Control reliably and in
// order, channel 1 Inputs unreliable and sequenced (a late packet is
// dropped). The host listens on a port and takes exactly
// one player; any other connection is cut at once and counted. ENet gives
// up on a silent peer only after 32 s, so the session's own 30 s rule is
// the one players meet; a packet larger than the protocol's maximum is
// dropped. Never blocks, but for closing (see the destructor).
class EnetLink : public Link {
public:
    // The host side on `port` (0: one the system picks, see port()), on
    // every address of the machine or only on `onlyAt` (an IPv4 address,
    // e.g. 127.0.0.1 for tests). Throws std::runtime_error naming the port
    // or address when it cannot listen there.
    static std::unique_ptr<EnetLink> listen(std::uint16_t port, const std::string& onlyAt = {});
    // The guest side; a host name is looked up here, once. Throws
    // std::runtime_error naming the address when it cannot be reached.
    static std::unique_ptr<EnetLink> connect(const NetAddress& address);
    // What both sides call: the host listens on the address's port, the
    // guest connects to the address.
    static std::unique_ptr<EnetLink> open(NetSession::Role role, const NetAddress& address);

    // After disconnect(), waits up to a quarter second for the other side
    // to take what was sent before (a refusal's reason), then cuts.
    ~EnetLink() override;

    void send(Channel channel, const std::vector<std::uint8_t>& bytes) override;
    std::vector<Event> poll() override;
    void disconnect() override;
    std::uint64_t packetsDropped() const override { return dropped_; }

    // The port listened on (host) or bound locally (guest).
    std::uint16_t port() const;
    // Waits up to `ms` for a packet to arrive (none is taken); for tests
    // and tools that have nothing else to do meanwhile.
    void wait(std::uint32_t ms);
    // Connections refused because the host already had its player.
    std::uint64_t connectionsRefused() const { return refused_; }

    static constexpr std::uint32_t peerTimeoutMs = 32000;

private:
    EnetLink(ENetHost* host, ENetPeer* peer, bool listening);
    void take(std::vector<Event>& events, const struct _ENetEvent& event);

    // Counts enet_initialize/enet_deinitialize across all links.
    struct Library {
        Library();
        ~Library();
        Library(const Library&) = delete;
        Library& operator=(const Library&) = delete;
    };
    Library library_;
    ENetHost* host_;
    ENetPeer* peer_;
    bool listening_;
    bool accepted_ = false;
    bool closing_ = false;
    std::uint64_t dropped_ = 0;
    std::uint64_t refused_ = 0;
};
