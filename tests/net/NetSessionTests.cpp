#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/MemoryLink.hpp"
#include "net/NetDrill.hpp"
#include "net/NetMessage.hpp"
#include "net/NetSession.hpp"

namespace {

using Phase = NetSession::Phase;

// Drill time, not real time.
constexpr double connectSeconds = 5;

NetDrill::Options drillOptions(LinkShim::Settings shim) {
    NetDrill::Options options;
    options.shim = shim;
    return options;
}

struct BadLinkCase {
    const char* name;
    LinkShim::Settings shim;
    int delay;
};

// The seed is fixed, so a case meets the same losses each time it runs.
LinkShim::Settings worse(double roundTripMs, double loss, double duplicate, double reorder) {
    LinkShim::Settings settings = LinkShim::Settings::lossy(roundTripMs, loss, 20261215);
    settings.duplicate = duplicate;
    settings.reorder = reorder;
    return settings;
}

class StartsOverLink : public ::testing::TestWithParam<BadLinkCase> {};

// Both sides start each match as the host said, the input delay the host's
// (none at all too), and are back in the lobby after it.
TEST_P(StartsOverLink, BothSidesPlayEachMatchAsTheHostStartedIt) {
    const BadLinkCase& c = GetParam();
    NetDrill drill(drillOptions(c.shim));
    ASSERT_TRUE(drill.connect(connectSeconds));
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
        constexpr std::uint32_t frames = 600;
        ASSERT_TRUE(drill.play(frames, 60, seed, c.delay))
            << drill.host().endMessage() << drill.guest().endMessage();
        for (int slot = 0; slot < 2; ++slot) {
            const NetSession::MatchStart& start = *drill.side(slot).start;
            EXPECT_EQ(start.delayFrames, c.delay) << "slot " << slot;
            EXPECT_EQ(start.seed, seed) << "slot " << slot;
            EXPECT_EQ(start.matchFrames, frames) << "slot " << slot;
            EXPECT_EQ(start.match, drill.side(0).start->match) << "slot " << slot;
        }
        EXPECT_EQ(drill.host().phase(), Phase::Lobby);
        EXPECT_EQ(drill.guest().phase(), Phase::Lobby);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, StartsOverLink,
                         ::testing::Values(BadLinkCase{"Clean", LinkShim::Settings{}, 0},
                                           BadLinkCase{"Lossy120", worse(120, 0.10, 0.05, 0.05), 2},
                                           BadLinkCase{"Lossy200Heavy",
                                                       worse(200, 0.25, 0.10, 0.10), 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// The host starts the next match as soon as its own ended, while the guest
// still plays its last frames: the guest takes the start once its match is
// over, and both play the next one.
TEST(NetSessionMatches, TheNextStartsWhileTheOtherSideStillFinishes) {
    NetDrill drill(drillOptions(LinkShim::Settings::lossy()));
    ASSERT_TRUE(drill.connect(connectSeconds));
    constexpr std::uint32_t frames = 600;
    drill.host().startMatch(NetDrill::arenaName, NetDrill::arenaHash, 1, frames);
    for (int i = 0; i < 3600 && !drill.side(1).start; ++i) {
        drill.tick();
    }
    // The guest's game stands still a while (its frames do): the host ends first.
    for (int i = 0; i < 3600 && !drill.side(0).over; ++i) {
        drill.tick(true, i % 2 == 0);
    }
    ASSERT_TRUE(drill.side(0).over);
    ASSERT_FALSE(drill.side(1).over);
    drill.host().startMatch(NetDrill::arenaName, NetDrill::arenaHash, 2, frames);
    for (int i = 0; i < 30; ++i) {
        drill.tick();
    }
    EXPECT_EQ(drill.side(1).start->seed, 1u) << "the guest finishes its match first";

    for (int i = 0; i < 3600 && !(drill.finished(0, 2) && drill.finished(1, 2)); ++i) {
        drill.tick();
    }
    EXPECT_TRUE(drill.finished(0, 2)) << drill.host().endMessage();
    EXPECT_TRUE(drill.finished(1, 2)) << drill.guest().endMessage();
}

// Between matches the link carries pings alone.
TEST(NetSessionMatches, AfterAMatchTheLinkFallsQuiet) {
    NetDrill drill(drillOptions(LinkShim::Settings::lossy(120, 0)));
    ASSERT_TRUE(drill.connect(connectSeconds));
    ASSERT_TRUE(drill.play(300, 60));
    const std::uint64_t before = drill.guest().stats().bytesSent;
    for (int i = 0; i < 300; ++i) {
        drill.tick();
    }
    // Five pings and five pongs in 5 s: 80 bytes.
    EXPECT_LE(drill.guest().stats().bytesSent - before, 100u);
    EXPECT_EQ(drill.guest().phase(), Phase::Lobby);
}

TEST(NetSessionRefusal, AGuestOfAnotherVersionIsRefusedAndTheHostGoesOnHosting) {
    NetDrill::Options options = drillOptions(LinkShim::Settings::lossy());
    options.hostVersion = "0.1.0";
    options.guestVersion = "0.2.0";
    NetDrill drill(options);
    EXPECT_FALSE(drill.connect(connectSeconds));
    EXPECT_EQ(drill.host().phase(), Phase::Waiting);
    EXPECT_EQ(drill.guest().phase(), Phase::Ended);
    EXPECT_EQ(drill.host().endMessage(), "");
    EXPECT_EQ(drill.guest().endMessage(), "the other player runs version 0.1.0");
}

// The same version text and protocol, other rules of the match: neither
// plays the other, and each says whose rules differ.
// The guest is told the host's rules; the host hosts on for the next caller.
TEST(NetSessionRefusal, AGuestOfOtherRulesIsToldTheHostsRules) {
    NetDrill::Options options = drillOptions(LinkShim::Settings::lossy());
    options.hostRules = 4;
    options.guestRules = 5;
    NetDrill drill(options);
    EXPECT_FALSE(drill.connect(connectSeconds));
    for (int i = 0; i < 60; ++i) {
        drill.tick();
    }
    EXPECT_NE(drill.host().phase(), Phase::Ended) << drill.host().endMessage();
    EXPECT_EQ(drill.guest().phase(), Phase::Ended);
    EXPECT_EQ(drill.guest().endMessage(),
              "the other player's game plays by other rules (version 4)");
}

// What the host offers, and what each side must say when the guest turns it down.
struct ArenaCase {
    const char* name;
    const char* arena;
    std::uint64_t hash;
    const char* hostSays;
    const char* guestSays;
};

class NetSessionArena : public ::testing::TestWithParam<ArenaCase> {};

TEST_P(NetSessionArena, StartRefusedOnBothSides) {
    const ArenaCase& c = GetParam();
    NetDrill drill(drillOptions(LinkShim::Settings::lossy()));
    ASSERT_TRUE(drill.connect(connectSeconds));
    drill.host().startMatch(c.arena, c.hash, 1, 600);
    // One second, enough for the start to reach the guest and the refusal to come back.
    for (int i = 0; i < 60; ++i) {
        drill.tick();
    }
    EXPECT_EQ(drill.host().phase(), Phase::Ended);
    EXPECT_EQ(drill.guest().phase(), Phase::Ended);
    EXPECT_EQ(drill.host().endMessage(), c.hostSays);
    EXPECT_EQ(drill.guest().endMessage(), c.guestSays);
    // Nothing was agreed, so neither side may be handed a match to play.
    EXPECT_FALSE(drill.host().takeMatchStart());
    EXPECT_FALSE(drill.guest().takeMatchStart());
}

// In the first case the guest does not know the name at all. In the second it knows the name, but
// a hash that is off by one stands for other contents.
INSTANTIATE_TEST_SUITE_P(
    Arenas, NetSessionArena,
    ::testing::Values(ArenaCase{"Missing", "Crypt", NetDrill::arenaHash,
                                "the other player does not have the arena Crypt",
                                "this game does not have the host's arena Crypt"},
                      ArenaCase{"Different", NetDrill::arenaName, NetDrill::arenaHash + 1,
                                "the other player's arena Cloister differs from this one",
                                "the arena Cloister differs from the host's"}),
    [](const auto& info) { return std::string(info.param.name); });

// A match's own checksums told this side the two games parted: both
// sides end, naming the frame.
TEST(NetSessionOutOfStep, BothSidesEndNamingTheFrame) {
    NetDrill drill(drillOptions(LinkShim::Settings::lossy()));
    ASSERT_TRUE(drill.connect(connectSeconds));
    drill.host().startMatch(NetDrill::arenaName, NetDrill::arenaHash, 1, 3600);
    for (int i = 0; i < 120; ++i) {
        drill.tick();
    }
    drill.guest().outOfStep(1260);
    for (int i = 0; i < 60; ++i) {
        drill.tick();
    }
    EXPECT_EQ(drill.host().phase(), Phase::Ended);
    EXPECT_EQ(drill.guest().phase(), Phase::Ended);
    EXPECT_EQ(drill.host().endMessage(), "the two games no longer agree (frame 1260)");
    EXPECT_EQ(drill.guest().endMessage(), "the two games no longer agree (frame 1260)");
}

// The other side stops answering mid-match: the match waits, the session
// says for how long from 5 s on, and gives up after 15 s, not before.
TEST(NetSessionSilence, WaitsFifteenSecondsThenEnds) {
    NetDrill drill(drillOptions(LinkShim::Settings::lossy()));
    ASSERT_TRUE(drill.connect(connectSeconds));
    drill.host().startMatch(NetDrill::arenaName, NetDrill::arenaHash, 1, 3600);
    for (int i = 0; i < 120; ++i) {
        drill.tick();
    }
    const double silentFrom = drill.now();
    while (drill.now() - silentFrom < 5.5) {
        drill.tick(true, false);
    }
    EXPECT_EQ(drill.host().phase(), Phase::Playing);
    EXPECT_GE(drill.host().secondsSilent(), 5);
    EXPECT_LT(drill.host().secondsSilent(), 6);
    while (drill.now() - silentFrom < 14.5) {
        drill.tick(true, false);
    }
    EXPECT_EQ(drill.host().phase(), Phase::Playing);
    while (drill.now() - silentFrom < 16) {
        drill.tick(true, false);
    }
    EXPECT_EQ(drill.host().phase(), Phase::Ended);
    EXPECT_EQ(drill.host().endMessage(),
              "the other player stopped answering: nothing came for 15 s");
}

// A test of a vanished player may set a shorter wait: the session gives up
// after it, not before, and says how long it waited.
TEST(NetSessionSilence, AShorterWaitWhenSet) {
    NetDrill drill(drillOptions(LinkShim::Settings::lossy()));
    drill.host().giveUpAfter(3);
    ASSERT_TRUE(drill.connect(connectSeconds));
    drill.host().startMatch(NetDrill::arenaName, NetDrill::arenaHash, 1, 3600);
    for (int i = 0; i < 120; ++i) {
        drill.tick();
    }
    const double silentFrom = drill.now();
    while (drill.now() - silentFrom < 2.5) {
        drill.tick(true, false);
    }
    EXPECT_EQ(drill.host().phase(), Phase::Playing);
    while (drill.now() - silentFrom < 3.5) {
        drill.tick(true, false);
    }
    EXPECT_EQ(drill.host().phase(), Phase::Ended);
    EXPECT_NE(drill.host().endMessage().find("nothing came for 3 s"), std::string::npos)
        << drill.host().endMessage();
}

// The round trip the players see is measured from the first ping, which
// goes out as the guest joins. The guest here is the test's, answering the
// host's first ping exactly the round trip later.
TEST(NetSessionRoundTrip, MeasuredFromTheFirstPing) {
    for (const double roundTripMs : {0.0, 10.0, 33.3, 120.0, 2000.0}) {
        SCOPED_TRACE(testing::Message() << roundTripMs << " ms");
        double now = 0;
        auto [hostEnd, guestEnd] = MemoryLink::pair();
        NetSession host(NetSession::Role::Host, NetSession::Identity{"1.0.0", "Ash", {}},
                        std::move(hostEnd), [&now] { return now; });
        guestEnd->send(Link::Channel::Control,
                       NetMessage::encode(NetMessage::Hello{"1.0.0", "Birch"}));
        host.update();
        ASSERT_EQ(host.phase(), Phase::Lobby);
        ASSERT_FALSE(host.roundTripMs());

        std::optional<std::uint32_t> token;
        for (const Link::Event& event : guestEnd->poll()) {
            const auto message = event.type == Link::Event::Type::Received
                                     ? NetMessage::decode(event.bytes)
                                     : std::nullopt;
            if (message && std::holds_alternative<NetMessage::Ping>(*message)) {
                token = std::get<NetMessage::Ping>(*message).token;
            }
        }
        ASSERT_TRUE(token) << "the host pings as the guest joins";
        now += roundTripMs / 1000;
        guestEnd->send(Link::Channel::Inputs, NetMessage::encode(NetMessage::Pong{*token}));
        host.update();
        ASSERT_TRUE(host.roundTripMs());
        EXPECT_EQ(*host.roundTripMs(), static_cast<int>(std::lround(roundTripMs)));
    }
}

TEST(NetSessionLeave, TheOtherSideEndsAtOnce) {
    NetDrill drill(drillOptions(LinkShim::Settings::lossy()));
    ASSERT_TRUE(drill.connect(connectSeconds));
    drill.guest().leave("quit the game");
    EXPECT_EQ(drill.guest().phase(), Phase::Ended);
    EXPECT_EQ(drill.guest().endMessage(), "quit the game");
    for (int i = 0; i < 12; ++i) {
        drill.tick();
    }
    EXPECT_EQ(drill.host().phase(), Phase::Ended);
    EXPECT_EQ(drill.host().endMessage(), "the other player left the match: quit the game");
}

}  // namespace
