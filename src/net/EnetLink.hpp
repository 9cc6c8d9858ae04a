#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/Link.hpp"
#include "net/NetAddress.hpp"
#include "net/NetSession.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

// A Link over ENet (UDP, IPv4): channel 0 carries Control reliably and in
// order, channel 1 Inputs unreliable and sequenced (a late packet is
// dropped). The host listens on a port and hears every caller (the session
// keeps one and cuts the others); a connection ENet's own handshake did not
// finish within the session's handshake limit, and a cut one still there a
// second later, is let go, so no stranger holds a place for long. ENet
// gives up on a silent peer only after 32 s, so the session's own silence
// rule is the one players meet; a packet larger than the protocol's maximum
// is dropped. Each poll drains the socket, whose receive buffer is as large
// as the system allows. Never blocks, but for closing (see the destructor).
class EnetLink : public Link {
public:
    // The host side on `port` (0: one the system picks, see port()), on
    // every address of the machine or only on `onlyAt` (an IPv4 address,
    // e.g. 127.0.0.1 for tests). Throws std::runtime_error naming the port
    // or address when it cannot listen there.
    // `secondsNow` is the clock the handshake limit goes by; ENet's own
    // unless given.
    static std::unique_ptr<EnetLink> listen(std::uint16_t port, const std::string& onlyAt = {},
                                            std::function<double()> secondsNow = {});
    // The guest side; a host name is looked up here, once. Throws
    // std::runtime_error naming the address when it cannot be reached.
    static std::unique_ptr<EnetLink> connect(const NetAddress& address);
    // What both sides call: the host listens on the address's port, the
    // guest connects to the address.
    static std::unique_ptr<EnetLink> open(NetSession::Role role, const NetAddress& address);
    // A guest's socket, on a port the system picks, that connects later
    // (connectTo): what it sends first (datagrams of its own, see below)
    // opens the way through the routers for ENet's connection. Throws
    // std::runtime_error when the system gives no socket.
    static std::unique_ptr<EnetLink> unconnected();
    // The guest of unconnected() connects now; once only. Throws
    // std::runtime_error naming the address when it cannot.
    void connectTo(const NetAddress& address);

    // After disconnect(), waits up to a quarter second for the other side
    // to take what was sent before (a refusal's reason), then cuts.
    ~EnetLink() override;

    void send(Channel channel, const std::vector<std::uint8_t>& bytes) override;
    std::vector<Event> poll() override;
    void disconnect() override;
    std::uint64_t packetsDropped() const override { return dropped_; }
    void sendTo(std::uint32_t caller, Channel channel,
                const std::vector<std::uint8_t>& bytes) override;
    void keep(std::uint32_t caller) override;
    void cut(std::uint32_t caller) override;

    // Datagrams of this game's own beside ENet's, on ENet's socket: the
    // routers between the two games see one socket, so the way a datagram
    // opened is the one ENet's connection takes.
    struct Datagram {
        // IPv4, network order.
        std::array<std::uint8_t, 4> address{};
        std::uint16_t port = 0;
        const std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
    };
    // Sent at once from the socket; one that cannot go is as one lost.
    void sendDatagram(const std::array<std::uint8_t, 4>& address, std::uint16_t port,
                      const std::vector<std::uint8_t>& bytes);
    // Each datagram received from now on whose first byte is `firstByte`
    // is offered to `take` before ENet reads it; one it returns true for is
    // not ENet's. ENet's first byte holds the high bits of the peer's
    // number, which are 0 (or 0xf in a connect) on a host of this game's
    // few peers: a first byte whose low half is neither is never ENet's.
    // The handler is called from poll() (and the destructor's last wait).
    using DatagramHandler = std::function<bool(const Datagram& datagram)>;
    void takeDatagrams(std::uint8_t firstByte, DatagramHandler take);

    // The port listened on (host) or bound locally (guest).
    std::uint16_t port() const;
    // Waits up to `ms` for a packet to arrive (none is taken); for tests
    // and tools that have nothing else to do meanwhile.
    void wait(std::uint32_t ms);
    // Callers let go: cut by the session, or never through ENet's handshake.
    std::uint64_t connectionsRefused() const { return refused_; }
    // The socket's receive buffer, as the system granted it.
    int receiveBufferBytes() const;

    static constexpr std::uint32_t peerTimeoutMs = 32000;
    // Asked of the system; it grants up to its own maximum (net.core.rmem_max).
    static constexpr int wantedReceiveBufferBytes = 16 << 20;
    // A cut caller has this long to take its last packets and say goodbye.
    static constexpr double cutSeconds = 1.0;

private:
    // What the host knows of the connection in one of its peer places.
    struct Caller {
        bool seen = false;
        std::uint32_t connectId = 0;
        double since = 0;
        // The session's number for it, once ENet reported it connected.
        std::uint32_t id = 0;
        std::optional<double> cutAt;
    };

    EnetLink(ENetHost* host, ENetPeer* peer, bool listening, std::function<double()> secondsNow);
    void take(std::vector<Event>& events, const struct _ENetEvent& event);
    double now() const;
    bool readable() const;
    Caller& placeOf(ENetPeer* peer);
    // The place's record, started anew for a new connection in it.
    Caller& callerAt(ENetPeer* peer);
    ENetPeer* peerOf(std::uint32_t caller);
    // Lets go of half-open and lingering cut connections.
    void reap();
    // ENet's intercept: hands a datagram to the handler of the link polled now.
    static int intercept(ENetHost* host, struct _ENetEvent* event);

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
    std::function<double()> now_;
    // By the peer's place in the host.
    std::vector<Caller> callers_;
    std::uint32_t nextCaller_ = 1;
    bool closing_ = false;
    std::uint64_t dropped_ = 0;
    std::uint64_t refused_ = 0;
    std::uint8_t datagramFirstByte_ = 0;
    DatagramHandler takeDatagram_;
};
