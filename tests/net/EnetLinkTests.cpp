#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "net/EnetLink.hpp"
#include "net/NetDrill.hpp"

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
        port = hostLink->port();
        auto guestLink = EnetLink::connect(NetAddress{"127.0.0.1", port});
        host = hostLink.get();
        guest = guestLink.get();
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
    EXPECT_EQ(drill.side(0).world, drill.side(1).world);
    EXPECT_EQ(drill.side(0).frame, 120u);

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
        guestLink->poll();
        for (const Link::Event& event : hostLink->poll()) {
            connected = connected || event.type == Link::Event::Type::Connected;
        }
    }
    ASSERT_TRUE(connected);
    guestLink.reset();
    bool cut = false;
    for (int i = 0; i < 50 && !cut; ++i) {
        hostLink->wait(waitMs);
        for (const Link::Event& event : hostLink->poll()) {
            cut = cut || event.type == Link::Event::Type::Disconnected;
        }
    }
    EXPECT_TRUE(cut);
}

TEST(EnetLinkLoopback, APortInUseIsNamed) {
    auto first = EnetLink::listen(0, "127.0.0.1");
    try {
        EnetLink::listen(first->port(), "127.0.0.1");
        FAIL() << "a second listener on the same port";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("port " + std::to_string(first->port())),
                  std::string::npos)
            << error.what();
    }
}

}  // namespace
