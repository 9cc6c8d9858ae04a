#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "net/EnetLink.hpp"
#include "net/NetDrill.hpp"
#include "net/NetMessage.hpp"

namespace {

using Phase = NetSession::Phase;

// Each wait is at most this long, and each loop at most so many ticks: the
// test's time is bounded whatever the sockets do.
constexpr std::uint32_t waitMs = 2;
constexpr int maxTicks = 600;

// Two sessions over ENet on this machine's loopback: the host on a port the
// system picks, the guest joining 127.0.0.1.
struct EnetPair {
    explicit EnetPair(NetDrill::Options options = {}) {
        auto hostLink = EnetLink::listen(0, "127.0.0.1");
        // Port 0 leaves the choice to the system, so the real number must be asked for before the
        // guest can connect.
        port = hostLink->port();
        auto guestLink = EnetLink::connect(NetAddress{"127.0.0.1", port});
        // Taken before the links are moved into the drill, which owns them from then on: these
        // pointers are good only as long as drill lives.
        host = hostLink.get();
        guest = guestLink.get();
        // Captures this, so an EnetPair must stay where it was built. With nothing arriving, one
        // call takes up to 2 + 2 ms.
        options.beforeTick = [this] {
            host->wait(waitMs);
            guest->wait(waitMs);
        };
        drill = std::make_unique<NetDrill>(options, std::move(hostLink), std::move(guestLink));
    }

    template <typename Done>
    bool tickUntil(Done done) {
        for (int i = 0; i < maxTicks; ++i) {
            if (done()) {
                return true;
            }
            drill->tick();
        }
        // The last tick may have brought what was waited for, so the condition is asked once more.
        return done();
    }

    std::uint16_t port = 0;
    EnetLink* host = nullptr;
    EnetLink* guest = nullptr;
    std::unique_ptr<NetDrill> drill;
};

bool connectedAndLobby(NetDrill& drill) {
    return drill.host().phase() == Phase::Lobby && drill.guest().phase() == Phase::Lobby;
}

TEST(EnetLinkLoopback, PlaysFramesRefusesAThirdAndSeesALeaveAtOnce) {
    EnetPair pair;
    NetDrill& drill = *pair.drill;
    ASSERT_TRUE(pair.tickUntil([&] { return connectedAndLobby(drill); }))
        << drill.host().endMessage() << drill.guest().endMessage();
    EXPECT_EQ(drill.host().peerName(), "Birch");
    EXPECT_EQ(drill.guest().peerName(), "Ash");

    auto third = EnetLink::connect(NetAddress{"127.0.0.1", pair.port});
    bool thirdCut = false;
    ASSERT_TRUE(pair.tickUntil([&] {
        third->wait(waitMs);
        for (const Link::Event& event : third->poll()) {
            thirdCut = thirdCut || event.type == Link::Event::Type::Disconnected;
        }
        return thirdCut;
    }));
    EXPECT_EQ(pair.host->connectionsRefused(), 1u);
    EXPECT_TRUE(connectedAndLobby(drill));

    EXPECT_TRUE(drill.play(120, maxTicks * NetDrill::tickSeconds))
        << drill.host().endMessage() << drill.guest().endMessage();
    EXPECT_EQ(drill.side(0).frame, 120u);
    EXPECT_EQ(drill.side(1).frame, 120u);

    // A match's own packets go through the sessions, on either channel.
    std::vector<std::vector<std::uint8_t>> heard;
    drill.guest().matchPackets = [&heard](const std::vector<std::uint8_t>& bytes) {
        if (bytes.empty() || bytes[0] != 0xb1) {
            return false;
        }
        heard.push_back(bytes);
        return true;
    };
    drill.host().matchLink().send(Link::Channel::Inputs, {0xb1, 1});
    drill.host().matchLink().send(Link::Channel::Control, {0xb1, 2});
    ASSERT_TRUE(pair.tickUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(drill.guest().stats().packetsDropped, 0u);

    drill.guest().leave("quit the game");
    ASSERT_TRUE(pair.tickUntil([&] { return drill.host().phase() == Phase::Ended; }));
    EXPECT_EQ(drill.host().endMessage(), "the other player left the match: quit the game");
}

TEST(EnetLinkLoopback, AGuestOfAnotherVersionIsToldTheHostsAndTheHostGoesOnHosting) {
    NetDrill::Options options;
    options.hostVersion = "0.1.0";
    options.guestVersion = "0.2.0";
    EnetPair pair(options);
    NetDrill& drill = *pair.drill;
    ASSERT_TRUE(pair.tickUntil([&] { return drill.guest().phase() == Phase::Ended; }));
    EXPECT_EQ(drill.guest().endMessage(), "the other player runs version 0.1.0");
    EXPECT_EQ(drill.host().phase(), Phase::Waiting);
}

// A guest whose game closes without a word: ENet's disconnect tells the host at once.
TEST(EnetLinkLoopback, ALinkClosedWithoutGoodbyeIsSeenAtOnce) {
    auto hostLink = EnetLink::listen(0, "127.0.0.1");
    auto guestLink = EnetLink::connect(NetAddress{"127.0.0.1", hostLink->port()});
    bool connected = false;
    for (int i = 0; i < maxTicks && !connected; ++i) {
        hostLink->wait(waitMs);
        // The guest's events do not matter here, but ENet does its network work only when
        // serviced: without this poll the handshake would not get on.
        guestLink->poll();
        for (const Link::Event& event : hostLink->poll()) {
            connected = connected || event.type == Link::Event::Type::Connected;
        }
    }
    ASSERT_TRUE(connected);
    // Destroying the link is the whole goodbye: no session is there to send a Bye message.
    guestLink.reset();
    bool cut = false;
    // 50 waits of 2 ms are about 0.1 s, far less than ENet takes to give up on a silent peer, so
    // only a disconnect that was sent can pass.
    for (int i = 0; i < 50 && !cut; ++i) {
        hostLink->wait(waitMs);
        for (const Link::Event& event : hostLink->poll()) {
            cut = cut || event.type == Link::Event::Type::Disconnected;
        }
    }
    EXPECT_TRUE(cut);
}

// What a stranger's link at the host's port heard: was it cut, and the
// refusal it was sent, if any.
struct Stranger {
    explicit Stranger(std::unique_ptr<EnetLink> opened) : link(std::move(opened)) {}

    // `onConnected` says what the stranger sends once connected.
    void listen(const std::function<void(Link&)>& onConnected = {}) {
        for (const Link::Event& event : link->poll()) {
            if (event.type == Link::Event::Type::Connected && onConnected) {
                onConnected(*link);
            }
            cut = cut || event.type == Link::Event::Type::Disconnected ||
                  event.type == Link::Event::Type::Lost;
            if (event.type == Link::Event::Type::Received) {
                if (auto message = NetMessage::decode(event.bytes)) {
                    if (const auto* refuse = std::get_if<NetMessage::Refuse>(&*message)) {
                        refusal = *refuse;
                    }
                }
            }
        }
    }

    std::unique_ptr<EnetLink> link;
    bool cut = false;
    std::optional<NetMessage::Refuse> refusal;
};

// A host listening on 127.0.0.1 on a clock of the test's own.
struct LoopbackHost : ::testing::Test {
    LoopbackHost()
        : link(EnetLink::listen(0, "127.0.0.1", clock)),
          hostEnd(link.get()),
          address{"127.0.0.1", link->port()},
          host(NetSession::Role::Host, NetSession::Identity{"1.0.0", "Ash", {}}, std::move(link),
               clock) {}

    double now = 0;
    std::function<double()> clock = [this] { return now; };
    std::unique_ptr<EnetLink> link;
    EnetLink* hostEnd;
    NetAddress address;
    NetSession host;
};

// Two connections never finished (their side never answers ENet's
// handshake), one that connects and says nothing, one hello of another
// version: the host hosts on through them all, lets each go within the
// handshake limit, and the guest that comes next joins.
TEST_F(LoopbackHost, StrangersLeaveTheHostHostingAndTheNextGuestJoins) {
    std::vector<std::unique_ptr<EnetLink>> halfOpen;
    halfOpen.push_back(EnetLink::connect(address));
    halfOpen.push_back(EnetLink::connect(address));
    Stranger silent{EnetLink::connect(address)};
    Stranger otherVersion{EnetLink::connect(address)};
    for (int i = 0; i < maxTicks && now < NetSession::handshakeSeconds + 1.5; ++i) {
        hostEnd->wait(waitMs);
        now += NetDrill::tickSeconds;
        host.update();
        silent.listen();
        otherVersion.listen([](Link& link) {
            link.send(Link::Channel::Control,
                      NetMessage::encode(NetMessage::Hello{"9.9.9", "Cedar"}));
        });
    }
    EXPECT_EQ(host.phase(), Phase::Waiting);
    EXPECT_TRUE(silent.cut);
    ASSERT_TRUE(otherVersion.refusal);
    EXPECT_EQ(otherVersion.refusal->reason, NetMessage::Refuse::Reason::VersionDiffers);
    EXPECT_EQ(otherVersion.refusal->detail, "1.0.0");
    // Both half-open ones, the silent one and the other version.
    EXPECT_EQ(hostEnd->connectionsRefused(), 4u);

    NetSession guest(NetSession::Role::Guest, NetSession::Identity{"1.0.0", "Birch", {}},
                     EnetLink::connect(address), clock);
    for (int i = 0; i < maxTicks && guest.phase() != Phase::Lobby; ++i) {
        hostEnd->wait(waitMs);
        now += NetDrill::tickSeconds;
        host.update();
        guest.update();
    }
    EXPECT_EQ(guest.phase(), Phase::Lobby) << guest.endMessage();
    EXPECT_EQ(host.phase(), Phase::Lobby);
    EXPECT_EQ(host.peerName(), "Birch");
}

// Two guests at once: the first hello heard wins, the other is told the
// host is busy.
TEST_F(LoopbackHost, TheLoserOfARaceIsToldTheHostIsBusy) {
    std::vector<std::unique_ptr<NetSession>> guests;
    for (const char* name : {"Birch", "Cedar"}) {
        guests.push_back(std::make_unique<NetSession>(NetSession::Role::Guest,
                                                      NetSession::Identity{"1.0.0", name, {}},
                                                      EnetLink::connect(address), clock));
    }
    const auto settled = [&] {
        return host.phase() == Phase::Lobby &&
               std::all_of(guests.begin(), guests.end(),
                           [](const auto& g) { return g->phase() != Phase::Waiting; });
    };
    for (int i = 0; i < maxTicks && !settled(); ++i) {
        hostEnd->wait(waitMs);
        now += NetDrill::tickSeconds;
        host.update();
        for (auto& guest : guests) {
            guest->update();
        }
    }
    ASSERT_TRUE(settled());
    const int winner = guests[0]->phase() == Phase::Lobby ? 0 : 1;
    const NetSession& loser = *guests[static_cast<std::size_t>(1 - winner)];
    EXPECT_EQ(guests[static_cast<std::size_t>(winner)]->phase(), Phase::Lobby);
    EXPECT_EQ(host.peerName(), winner == 0 ? "Birch" : "Cedar");
    EXPECT_EQ(loser.phase(), Phase::Ended);
    EXPECT_EQ(loser.endMessage(), "the host is busy: it already has a player");
}

// Datagrams of a stranger's flood between two polls: the next poll still
// has the other player's message, and the socket can hold a burst.
// Keeps the calling thread on the processor it runs on while it lives:
// datagrams sent over loopback from one processor arrive in the order sent.
class OnThisProcessor {
public:
    OnThisProcessor() {
        sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OnThisProcessor() { sched_setaffinity(0, sizeof before_, &before_); }
    OnThisProcessor(const OnThisProcessor&) = delete;
    OnThisProcessor& operator=(const OnThisProcessor&) = delete;

private:
    cpu_set_t before_{};
};

// A datagram socket on 127.0.0.1, on a port the system picks.
struct LoopbackSocket {
    LoopbackSocket() : fd(socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in here = at(0);
        bind(fd, reinterpret_cast<const sockaddr*>(&here), sizeof here);
        socklen_t size = sizeof here;
        getsockname(fd, reinterpret_cast<sockaddr*>(&here), &size);
        port = ntohs(here.sin_port);
        const timeval patience{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    }
    ~LoopbackSocket() { close(fd); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    static sockaddr_in at(std::uint16_t port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }
    void sendTo(std::uint16_t to, const std::vector<std::uint8_t>& bytes) const {
        const sockaddr_in address = at(to);
        sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
               sizeof address);
    }
    // Whether a datagram came within 2 s.
    bool received() const {
        std::uint8_t byte = 0;
        return recv(fd, &byte, 1, 0) >= 0;
    }

    int fd;
    std::uint16_t port = 0;
};

// A burst of strangers' datagrams larger than one read of ENet's (256)
// lies in the host's socket before the other player's message: one poll
// reads on through it and hands the message over.
TEST(EnetLinkLoopback, OnePollReadsThroughAFloodToTheOtherPlayersMessage) {
    EnetPair pair;
    NetDrill& drill = *pair.drill;
    ASSERT_TRUE(pair.tickUntil([&] { return connectedAndLobby(drill); }));
    EXPECT_GE(pair.host->receiveBufferBytes(), 256 * 1024);
    pair.host->poll();

    // More than one read, and fewer than the smallest receive buffer
    // (Debian's own limit) holds. Each part is known to have arrived once a
    // datagram sent after it from the same processor has.
    constexpr int datagrams = 400;
    const OnThisProcessor pinned;
    const LoopbackSocket flood;
    const LoopbackSocket marks;
    const std::vector<std::uint8_t> junk(16, 0xab);
    for (int i = 0; i < datagrams; ++i) {
        flood.sendTo(pair.port, junk);
    }
    flood.sendTo(marks.port, junk);
    ASSERT_TRUE(marks.received());
    constexpr std::uint32_t token = 77;
    pair.guest->send(Link::Channel::Control, NetMessage::encode(NetMessage::Ping{token}));
    flood.sendTo(marks.port, junk);
    ASSERT_TRUE(marks.received());

    bool heard = false;
    for (const Link::Event& event : pair.host->poll()) {
        const auto message = event.type == Link::Event::Type::Received
                                 ? NetMessage::decode(event.bytes)
                                 : std::nullopt;
        const auto* ping = message ? std::get_if<NetMessage::Ping>(&*message) : nullptr;
        heard = heard || (ping != nullptr && ping->token == token);
    }
    EXPECT_TRUE(heard);
}

TEST(EnetLinkLoopback, APortInUseIsNamed) {
    auto first = EnetLink::listen(0, "127.0.0.1");
    try {
        EnetLink::listen(first->port(), "127.0.0.1");
        // Reached only when listen() did not throw; FAIL() leaves the test here.
        FAIL() << "a second listener on the same port";
    } catch (const std::runtime_error& error) {
        // The number was picked by the system, so the message must carry the actual port.
        EXPECT_NE(std::string(error.what()).find("port " + std::to_string(first->port())),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
