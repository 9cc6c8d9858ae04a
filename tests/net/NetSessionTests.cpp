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

constexpr double connectSeconds = 5;

NetDrill::Options drillOptions(LinkShim::Settings shim, bool keepRecords = false) {
    NetDrill::Options options;
    options.shim = shim;
    options.keepRecords = keepRecords;
    return options;
}

struct BadLinkCase {
    const char* name;
    LinkShim::Settings shim;
    int minDelay;
    int maxDelay;
};

LinkShim::Settings worse(double roundTripMs, double loss, double duplicate, double reorder) {
    LinkShim::Settings settings = LinkShim::Settings::lossy(roundTripMs, loss, 20261215);
    settings.duplicate = duplicate;
    settings.reorder = reorder;
    return settings;
}

class LockstepOverLink : public ::testing::TestWithParam<BadLinkCase> {};

// Both sides must play the very same records in every frame, each side's
// own read D frames before, and the match may wait only briefly for a lost
// packet: the next one repeats what it carried.
TEST_P(LockstepOverLink, BothSidesPlayTheSameRecordsWithoutLongStalls) {
    const BadLinkCase& c = GetParam();
    NetDrill drill(drillOptions(c.shim, true));
    ASSERT_TRUE(drill.connect(connectSeconds));
    constexpr std::uint32_t frames = 1800;
    ASSERT_TRUE(drill.play(frames, 120)) << drill.host().endMessage() << drill.guest().endMessage();

    const int delay = drill.side(0).start->delayFrames;
    EXPECT_EQ(delay, drill.side(1).start->delayFrames);
    EXPECT_GE(delay, c.minDelay);
    EXPECT_LE(delay, c.maxDelay);
    ASSERT_EQ(drill.side(0).played.size(), frames);
    ASSERT_EQ(drill.side(1).played.size(), frames);
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        for (int slot = 0; slot < 2; ++slot) {
            const InputRecord expected =
                frame < static_cast<std::uint32_t>(delay)
                    ? InputRecord{}
                    : NetDrill::input(7, slot, frame - static_cast<std::uint32_t>(delay));
            ASSERT_EQ(drill.side(0).played[frame][slot], expected) << "host, frame " << frame;
            ASSERT_EQ(drill.side(1).played[frame][slot], expected) << "guest, frame " << frame;
        }
    }
    EXPECT_EQ(drill.side(0).world, drill.side(1).world);
    for (int slot = 0; slot < 2; ++slot) {
        EXPECT_LT(drill.side(slot).longestStall, 0.5) << "slot " << slot;
    }
    EXPECT_EQ(drill.host().phase(), Phase::Lobby);
    EXPECT_EQ(drill.guest().phase(), Phase::Lobby);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LockstepOverLink,
    ::testing::Values(BadLinkCase{"Clean", LinkShim::Settings{}, 1, 2},
                      BadLinkCase{"Lossy120", worse(120, 0.10, 0.05, 0.05), 4, 6},
                      BadLinkCase{"Lossy200Heavy", worse(200, 0.25, 0.10, 0.10), 6, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// The host starts the next match as soon as its own ended, while the
// guest still plays its last frames and lacks the host's last records: the
// host keeps sending those until the guest has them.
TEST(NetSessionMatches, TheNextStartsWhileTheOtherSideStillFinishes) {
    NetDrill drill(drillOptions(LinkShim::Settings::lossy(), true));
    ASSERT_TRUE(drill.connect(connectSeconds));
    constexpr std::uint32_t frames = 600;
    drill.host().startMatch(NetDrill::arenaName, NetDrill::arenaHash, 1, frames);
    for (int i = 0; i < 3600 && !drill.side(1).start; ++i) {
        drill.tick();
    }
    const auto delay = static_cast<std::uint32_t>(drill.side(1).start->delayFrames);
    // From here on what the host sends is lost: the guest can play a few
    // more frames, the host to its match's end.
    for (int i = 0; i < 3600 && drill.side(1).frame < frames - 2 * delay + 1; ++i) {
        drill.tick();
    }
    LinkShim::Settings cut = LinkShim::Settings::lossy();
    cut.loss = 1;
    drill.shim(0)->change(cut);
    for (int i = 0; i < 3600 && !drill.side(0).over; ++i) {
        drill.tick();
    }
    ASSERT_TRUE(drill.side(0).over);
    drill.host().startMatch(NetDrill::arenaName, NetDrill::arenaHash, 2, frames);
    drill.tick();
    drill.shim(0)->change(LinkShim::Settings::lossy());
    ASSERT_FALSE(drill.side(1).over);

    ASSERT_TRUE(drill.play(frames, 60, 2))
        << drill.host().endMessage() << drill.guest().endMessage();
    EXPECT_EQ(drill.side(0).world, drill.side(1).world);
    for (std::uint32_t frame = delay; frame < frames; ++frame) {
        ASSERT_EQ(drill.side(1).played[frame][0], NetDrill::input(7, 0, frame - delay)) << frame;
    }
}

// The host's last acknowledgements of a match are lost: the guest repeats
// its last records, the host acknowledges again, and the link falls quiet
// (but for pings) instead of carrying those records until the next match.
TEST(NetSessionMatches, AfterAMatchTheLinkFallsQuietThoughAcknowledgementsWereLost) {
    NetDrill drill(drillOptions(LinkShim::Settings::lossy(120, 0)));
    ASSERT_TRUE(drill.connect(connectSeconds));
    drill.host().startMatch(NetDrill::arenaName, NetDrill::arenaHash, 1, 300);
    for (int i = 0; i < 3600 && !drill.side(0).over; ++i) {
        drill.tick();
    }
    LinkShim::Settings cut = LinkShim::Settings::lossy(120, 0);
    cut.loss = 1;
    drill.shim(0)->change(cut);
    for (int i = 0; i < 120; ++i) {
        drill.tick();
    }
    ASSERT_TRUE(drill.side(1).over);
    drill.shim(0)->change(LinkShim::Settings::lossy(120, 0));
    for (int i = 0; i < 60; ++i) {
        drill.tick();
    }
    const std::uint64_t before = drill.guest().stats().bytesSent;
    for (int i = 0; i < 300; ++i) {
        drill.tick();
    }
    // Five pings and five pongs in 5 s: 80 bytes.
    EXPECT_LE(drill.guest().stats().bytesSent - before, 100u);
    EXPECT_EQ(drill.guest().phase(), Phase::Lobby);
}

// The guest is told the host's version; the host goes on hosting.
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
    for (int i = 0; i < 60; ++i) {
        drill.tick();
    }
    EXPECT_EQ(drill.host().phase(), Phase::Ended);
    EXPECT_EQ(drill.guest().phase(), Phase::Ended);
    EXPECT_EQ(drill.host().endMessage(), c.hostSays);
    EXPECT_EQ(drill.guest().endMessage(), c.guestSays);
    EXPECT_FALSE(drill.host().takeMatchStart());
    EXPECT_FALSE(drill.guest().takeMatchStart());
}

INSTANTIATE_TEST_SUITE_P(
    Arenas, NetSessionArena,
    ::testing::Values(ArenaCase{"Missing", "Crypt", NetDrill::arenaHash,
                                "the other player does not have the arena Crypt",
                                "this game does not have the host's arena Crypt"},
                      ArenaCase{"Different", NetDrill::arenaName, NetDrill::arenaHash + 1,
                                "the other player's arena Cloister differs from this one",
                                "the arena Cloister differs from the host's"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NetSessionChecksum, ADifferenceEndsBothSidesNamingTheFrame) {
    NetDrill drill(drillOptions(LinkShim::Settings::lossy()));
    ASSERT_TRUE(drill.connect(connectSeconds));
    drill.side(1).wrongFrom = 1250;
    EXPECT_FALSE(drill.play(3600, 120));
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
    const std::uint32_t waiting = drill.side(0).frame;
    EXPECT_EQ(drill.host().phase(), Phase::Playing);
    EXPECT_GE(drill.host().secondsSilent(), 5);
    EXPECT_LT(drill.host().secondsSilent(), 6);
    EXPECT_GE(drill.host().secondsLate(waiting), 5);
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

// A start before the first round trip is known takes the longest delay: a
// short one on a slow link would stall the match every few frames. Once
// measured, the delay covers the way there in whole frames, and one more:
// ceil(round trip / 2 / (1/60 s)) + 1, from 1 to 8. The guest here is the
// test's, answering the host's first ping exactly the round trip later.
TEST(NetSessionDelay, UnmeasuredTheLongestThenFromTheRoundTrip) {
    struct Case {
        double roundTripMs;
        int delay;
    };
    const Case cases[] = {{0, 1},   {10, 2},  {33.3, 2}, {34, 3},  {60, 3},
                          {100, 4}, {200, 7}, {233, 8},  {300, 8}, {2000, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.roundTripMs << " ms");
        double now = 0;
        auto [hostEnd, guestEnd] = MemoryLink::pair();
        NetSession host(NetSession::Role::Host, NetSession::Identity{"1.0.0", "Ash", {}},
                        std::move(hostEnd), [&now] { return now; });
        guestEnd->send(Link::Channel::Control,
                       NetMessage::encode(NetMessage::Hello{"1.0.0", "Birch"}));
        host.update();
        ASSERT_EQ(host.phase(), Phase::Lobby);
        ASSERT_FALSE(host.roundTripMs());
        EXPECT_EQ(host.proposedDelayFrames(), NetSession::maxDelayFrames);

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
        now += c.roundTripMs / 1000;
        guestEnd->send(Link::Channel::Inputs, NetMessage::encode(NetMessage::Pong{*token}));
        host.update();
        ASSERT_TRUE(host.roundTripMs());
        EXPECT_EQ(*host.roundTripMs(), static_cast<int>(std::lround(c.roundTripMs)));
        EXPECT_EQ(host.proposedDelayFrames(), c.delay);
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
