/*
 * Plays a host and a guest RoomClient against a real RoomDirectory in one thread, with no sockets
 * and a clock that moves only when a test runs it. A client's sends land in the wire's queue; each
 * step updates the clients, then hands the queued datagrams to whoever owns the destination
 * address, and answers queue up again. Tests steer this by choosing what is dropped, restarting
 * the lobby or calling the client as its relay, router or session would, then check stages,
 * notices and elapsed virtual time. Time limits are mostly tested from both sides, just before and
 * just after. The last test stands apart and checks the punch message's bytes alone.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lobby/Lobby.hpp"
#include "rendezvous/Rendezvous.hpp"

namespace {

using Stage = RoomClient::Stage;

// Datagrams are routed by comparing whole endpoints, address and port. Only the lobby, the host
// and the guest have a receiver on the wire; whatever goes to the relay's addresses is taken off
// the queue and vanishes.
const LobbyEndpoint lobbyAt = LobbyEndpoint::v4(203, 0, 113, 1, 27970);
const LobbyEndpoint hostAt = LobbyEndpoint::v4(203, 0, 113, 2, 40000);
const LobbyEndpoint guestAt = LobbyEndpoint::v4(203, 0, 113, 6, 50000);
const LobbyEndpoint relayServer = LobbyEndpoint::v4(203, 0, 113, 9, 3478);
// The host's address on the relay.
const LobbyEndpoint relayAt = LobbyEndpoint::v4(203, 0, 113, 9, 49152);

// A lobby (the real one's rooms) and two games on a wire of virtual time:
// every datagram arrives in the next step unless `drop` says otherwise.
class Wire {
public:
    // Both ends are kept because `drop` filters by either of them and a receiver is told who sent
    // the bytes.
    struct Datagram {
        LobbyEndpoint from;
        LobbyEndpoint to;
        std::vector<std::uint8_t> bytes;
    };

    // `relaying`: the lobby hands hosts tickets for a relay.
    explicit Wire(bool relaying = false) : relaying_(relaying) { restartLobby(); }

    // Puts an empty directory in the old one's place, so all its rooms are gone while the clients
    // know nothing of it. Without a relay the ticket maker stays empty. The constructor may call
    // this because every member, also those declared further down, is initialized before its body
    // runs.
    void restartLobby() {
        RoomDirectory::Tickets tickets;
        if (relaying_) {
            tickets = [](const std::string& code) {
                return LobbyMessage::RelayTicket{code, relayServer, "1700003600:" + code, "pw"};
            };
        }
        // Shared, not this wire's: a test starts on a fresh wire by assigning one.
        lobby = std::make_unique<RoomDirectory>(
            LobbyLimits{}, [next = next_] { return *next += 7919; }, tickets);
    }
    // The returned function holds a pointer to this wire, so start clients only once the wire is
    // where it will stay: assign a new Wire first, then host. `sent` counts here, before `drop` is
    // asked, so lost datagrams count too, while the lobby's replies do not.
    RoomClient::Send from(const LobbyEndpoint& sender) {
        return [this, sender](const LobbyEndpoint& to, const std::vector<std::uint8_t>& bytes) {
            inFlight.push_back({sender, to, bytes});
            ++sent;
        };
    }
    // The sender's address and the local port in the setup belong together: the lobby answers the
    // address the datagram came from.
    void startHost() {
        RoomClient::Setup setup;
        setup.role = RoomClient::Role::Host;
        setup.lobby = lobbyAt;
        setup.localPort = hostAt.port;
        host = std::make_unique<RoomClient>(setup, from(hostAt), now);
    }
    void startGuest(const std::string& code) {
        RoomClient::Setup setup;
        setup.role = RoomClient::Role::Guest;
        setup.lobby = lobbyAt;
        setup.code = code;
        setup.localPort = guestAt.port;
        guest = std::make_unique<RoomClient>(setup, from(guestAt), now);
    }
    // Steps of 10 ms until `seconds` have passed or `done` holds.
    void run(
        double seconds, const std::function<bool()>& done = [] { return false; }) {
        // `done` is asked before each step, so a condition that already holds costs no time. The
        // small tolerance absorbs the rounding of adding 0.01 again and again, which could
        // otherwise add one step too many.
        const double until = now + seconds;
        while (now < until - 1e-9 && !done()) {
            now += 0.01;
            for (RoomClient* client : {host.get(), guest.get()}) {
                if (client != nullptr) {
                    client->update(now);
                }
            }
            // Delivery follows the updates, so what a client sends in update() arrives in the same
            // step, while an answer given during delivery waits for the next one.
            deliver();
            // The lobby clears out silent rooms only when told to, here about once per virtual
            // second, so a room may outlive its limit by up to that long.
            if (now - expiredAt_ >= 1.0) {
                lobby->expire(ms());
                expiredAt_ = now;
            }
        }
    }
    LobbyTime ms() const { return LobbyTime(static_cast<std::int64_t>(now * 1000.0)); }

    std::unique_ptr<RoomDirectory> lobby;
    std::unique_ptr<RoomClient> host;
    std::unique_ptr<RoomClient> guest;
    // Asked on delivery, not on sending, so a new filter also applies to datagrams already in
    // flight.
    std::function<bool(const Datagram&)> drop = [](const Datagram&) { return false; };
    std::deque<Datagram> inFlight;
    int sent = 0;
    double now = 0;

private:
    void deliver() {
        std::deque<Datagram> arriving;
        // Emptying the queue first keeps replies out of this pass; pushing to the deque being
        // walked would also invalidate the loop's iterators.
        arriving.swap(inFlight);
        for (const Datagram& each : arriving) {
            if (drop(each)) {
                continue;
            }
            if (each.to == lobbyAt) {
                for (const auto& reply : lobby->receive(each.from, each.bytes, ms())) {
                    inFlight.push_back({lobbyAt, reply.to, reply.bytes});
                }
            } else if (each.to == hostAt && host != nullptr) {
                host->receive(each.from, each.bytes.data(), each.bytes.size(), now);
            } else if (each.to == guestAt && guest != nullptr) {
                guest->receive(each.from, each.bytes.data(), each.bytes.size(), now);
            }
        }
    }

    bool relaying_;
    // Starts at 1, so the first number drawn is 7920 and the next 15839. It runs on across
    // restartLobby(), so a restarted lobby does not draw the same numbers again.
    std::shared_ptr<std::uint32_t> next_ = std::make_shared<std::uint32_t>(1);
    double expiredAt_ = 0;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class RoomClientTest : public testing::Test {
protected:
    // The host with its code, waiting.
    std::string hosted() {
        wire.startHost();
        wire.run(1.0, [&] { return wire.host->stage() == Stage::Waiting; });
        // EXPECT, not ASSERT: the fatal form returns without a value and does not compile in a
        // function that returns one. A test therefore goes on with whatever code there is.
        EXPECT_EQ(wire.host->stage(), Stage::Waiting);
        return wire.host->code();
    }
    // True for direct punches and for traffic to the relay alike, since it asks only that the
    // lobby is at neither end.
    bool between(const Wire::Datagram& d) { return !(d.to == lobbyAt) && !(d.from == lobbyAt); }

    Wire wire;
};

TEST_F(RoomClientTest, TheHostGetsACodeThroughTheCookieAndKeepsItsRoomAlive) {
    const std::string code = hosted();
    EXPECT_TRUE(RoomCode::valid(code)) << code;
    // The clock starts at 0 and hosted() stops as soon as the host waits, so this is the time the
    // exchange itself took, at most ten steps.
    EXPECT_LT(wire.now, 0.1) << "Register, Challenge, Register, Registered: two round trips";
    ASSERT_TRUE(wire.host->seenAs());
    EXPECT_EQ(*wire.host->seenAs(), hostAt);
    // The lobby ends a room whose host was silent for 30 s; keep-alives hold it.
    wire.run(65.0);
    ASSERT_NE(wire.lobby->room(code), nullptr);
    EXPECT_EQ(wire.host->stage(), Stage::Waiting);
    EXPECT_TRUE(wire.host->notice().empty()) << wire.host->notice();
    // The bound is 4 + 13 + 1 = 18 datagrams, all the host's own, as no guest plays here and
    // replies are not counted.
    EXPECT_LE(wire.sent, 4 + 65 / 5 + 1) << "a keep-alive every 5 s, no more";

    wire.host->leave();
    // The farewell is only a datagram, so the lobby needs a step to hear it.
    wire.run(0.1);
    EXPECT_EQ(wire.lobby->room(code), nullptr) << "leaving ends the room";
}

TEST_F(RoomClientTest, AfterTheLobbyRestartsTheHostGetsItsCodeAndItsRelayedAddressBack) {
    wire = Wire(true);
    const std::string code = hosted();
    wire.host->relayReady(relayAt, wire.now);
    wire.run(0.1);
    ASSERT_NE(wire.lobby->room(code), nullptr);
    EXPECT_EQ(wire.lobby->room(code)->relayed, relayAt);
    wire.restartLobby();
    // Shows that the room found further down was made anew by the host and is not a leftover.
    ASSERT_EQ(wire.lobby->room(code), nullptr);
    // The next keep-alive is refused; the host asks for its code again.
    wire.run(6.0);
    const RoomDirectory::Room* room = wire.lobby->room(code);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->host, hostAt);
    EXPECT_EQ(room->relayed, relayAt) << "guests still find the host on the relay";
    EXPECT_EQ(wire.host->code(), code);
    EXPECT_EQ(wire.host->stage(), Stage::Waiting);
}

TEST_F(RoomClientTest, AHostTheLobbyDoesNotAnswerIsToldAndAsksOnAtTheKeepAlivesPace) {
    wire.drop = [](const Wire::Datagram& d) { return d.to == lobbyAt; };
    wire.startHost();
    // 2.9 s and then 3.1 s lie on either side of the 3 s after which the host is told.
    wire.run(2.9);
    EXPECT_TRUE(wire.host->notice().empty());
    wire.run(0.2);
    EXPECT_TRUE(contains(wire.host->notice(), "does not answer")) << wire.host->notice();
    // Silence is no failure for a host: it keeps asking, so a lobby that comes back can still
    // serve it.
    EXPECT_EQ(wire.host->stage(), Stage::Asking);
    const int before = wire.sent;
    wire.run(20.0);
    // One request every 5 s makes 4 in 20 s, and one more may fall on the edge.
    EXPECT_LE(wire.sent - before, 5);
}

TEST_F(RoomClientTest, TheGuestJoinsByTheCodeAndBothReachEachOtherDirectly) {
    const std::string code = hosted();
    wire.startGuest(code);
    EXPECT_EQ(wire.guest->stage(), Stage::Asking);
    // The two sides get through at different steps, so the run waits for both.
    wire.run(1.0, [&] {
        return wire.guest->stage() == Stage::Reached && wire.host->stage() == Stage::Reached;
    });
    ASSERT_EQ(wire.guest->stage(), Stage::Reached);
    ASSERT_EQ(wire.host->stage(), Stage::Reached);
    EXPECT_EQ(*wire.guest->reached(), hostAt);
    EXPECT_EQ(*wire.host->reached(), guestAt);
    EXPECT_FALSE(wire.guest->relayed());
    EXPECT_LT(wire.now, 1.1);
    // Nothing more goes out once the way is open but the host's keep-alives.
    const int before = wire.sent;
    wire.run(10.0);
    // Two keep-alives fit into 10 s; a punch still being repeated would exceed this at once.
    EXPECT_LE(wire.sent - before, 2);
}

// Each way a join fails ends on the guest's side with what happened and what
// to try, well within 5 s; the host hosts on.
TEST_F(RoomClientTest, EveryFailedJoinSaysWhyWithinFiveSeconds) {
    // None: the lobby gives no tickets. HostHasNone: there was a ticket, but the host reports that
    // the relay failed. Silent: the host has its relay address, yet nothing sent there is
    // answered.
    enum class Relay { None, HostHasNone, Silent };
    // The flags choose what goes wrong, `why` is a part of the guest's failure text, and the two
    // times bound the seconds from the guest's start to its failure.
    struct Case {
        std::string name;
        bool wrongCode = false;
        bool lobbySilent = false;
        bool punchesLost = false;
        Relay relay = Relay::None;
        std::string why;
        double atLeast;
        double atMost;
    };
    // Punching gets 2 s. Without a relay address the guest fails then; with one it turns to the
    // relay and fails 2 s later, at 4, because no session ever reports itself connected here. The
    // upper bounds leave five steps of slack.
    const std::vector<Case> cases = {
        {"no such room", true, false, false, Relay::None, "has no room", 0.0, 0.1},
        {"silent lobby", false, true, false, Relay::None, "does not answer", 3.0, 3.05},
        {"no relay", false, false, true, Relay::None, RoomClient::noRelayMessage, 2.0, 2.05},
        {"the host's relay failed", false, false, true, Relay::HostHasNone,
         RoomClient::noRelayMessage, 2.0, 2.05},
        {"nothing through the relay", false, false, true, Relay::Silent,
         "nothing came back through the relay", 4.0, 4.05},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // A new wire brings a clock at 0 and a `drop` that loses nothing, so the previous case's
        // filter cannot disturb the hosting.
        wire = Wire(each.relay != Relay::None);
        const std::string code = hosted();
        if (each.relay == Relay::HostHasNone) {
            wire.host->relayFailed("relay 203.0.113.9:3478: refused the credentials");
            EXPECT_TRUE(contains(wire.host->notice(), "refused the credentials"))
                << wire.host->notice();
        } else if (each.relay == Relay::Silent) {
            wire.host->relayReady(relayAt, wire.now);
        }
        // Set only after hosting succeeded. The silent lobby is silent to the guest alone; the
        // host's keep-alives still get through.
        wire.drop = [&](const Wire::Datagram& d) {
            return (each.lobbySilent && d.from == guestAt && d.to == lobbyAt) ||
                   (each.punchesLost && between(d));
        };
        const double start = wire.now;
        // The wrong code must be well formed and differ from the real one, whatever the lobby
        // drew: if the host has 222222, the guest tries 333333.
        wire.startGuest(each.wrongCode ? (code == "222222" ? "333333" : "222222") : code);
        wire.run(6.0, [&] { return wire.guest->stage() == Stage::Failed; });
        ASSERT_EQ(wire.guest->stage(), Stage::Failed);
        EXPECT_TRUE(contains(wire.guest->failure(), each.why)) << wire.guest->failure();
        EXPECT_GE(wire.now - start, each.atLeast - 1e-6);
        EXPECT_LE(wire.now - start, each.atMost);
        // In these cases the host was told of the guest and punched as well, so it has something
        // to give up.
        if (each.punchesLost) {
            // The host gives the friend up too, in its time, and hosts on.
            wire.run(3.0, [&] { return wire.host->stage() == Stage::Waiting; });
            EXPECT_EQ(wire.host->stage(), Stage::Waiting);
            EXPECT_TRUE(contains(wire.host->notice(), "could not get through"))
                << wire.host->notice();
        }
    }
}

TEST_F(RoomClientTest, TheRelaysWayIsTakenWhenPunchingFails) {
    wire = Wire(true);
    const std::string code = hosted();
    // The lobby's ticket, for the host to take an address on the relay.
    ASSERT_TRUE(wire.host->ticket());
    EXPECT_EQ(wire.host->ticket()->code, code);
    EXPECT_EQ(wire.host->ticket()->server, relayServer);
    wire.host->relayReady(relayAt, wire.now);
    // This also loses what is sent to the relay's address, so Reached below means only that the
    // guest settled on that way.
    wire.drop = [&](const Wire::Datagram& d) { return between(d); };
    wire.startGuest(code);
    wire.run(1.9);
    EXPECT_EQ(wire.guest->stage(), Stage::Punching) << "the direct way is tried first";
    EXPECT_EQ(wire.host->peerSeenAs(), guestAt) << "whom the host lets in on the relay";
    wire.run(0.2);
    ASSERT_EQ(wire.guest->stage(), Stage::Reached);
    EXPECT_TRUE(wire.guest->relayed());
    EXPECT_EQ(*wire.guest->reached(), relayAt);
    // The host stays in Relaying until its session reports a connection; connected() then turns it
    // to Reached.
    EXPECT_EQ(wire.host->stage(), Stage::Relaying);
    // The session answers through the relay on both sides: no failure after.
    wire.guest->connected(true, wire.now);
    wire.host->connected(true, wire.now);
    // Longer than the 2 s after which an unanswered relay way fails, so a deadline still running
    // would show.
    wire.run(5.0);
    EXPECT_EQ(wire.guest->stage(), Stage::Reached);
    EXPECT_EQ(wire.host->stage(), Stage::Reached);
    EXPECT_TRUE(wire.host->relayed());
    EXPECT_EQ(*wire.host->reached(), relayAt);
}

TEST_F(RoomClientTest, WhatIsNotTheLobbysOrTheRoomsChangesNothing) {
    const std::string code = hosted();
    wire.drop = [&](const Wire::Datagram& d) { return d.to == guestAt; };
    wire.startGuest(code);
    wire.run(0.05);
    ASSERT_EQ(wire.guest->stage(), Stage::Asking);
    // It has the lobby's port but another address, so matching the port alone would not be enough
    // to pass.
    const LobbyEndpoint stranger = LobbyEndpoint::v4(192, 0, 2, 9, 27970);
    const std::vector<std::uint8_t> peer = LobbyMessage::encode(
        LobbyMessage::Peer{code, LobbyMessage::Peer::Role::Host, stranger, {}});
    // The lobby's message from anyone else is taken (it is no ENet's) but not believed.
    EXPECT_TRUE(wire.guest->receive(stranger, peer.data(), peer.size(), wire.now));
    EXPECT_EQ(wire.guest->stage(), Stage::Asking);
    // Empty, cut short, far too long or with a foreign first byte: false means the bytes are not
    // the room client's and are left to others.
    const std::vector<std::vector<std::uint8_t>> garbage = {
        {},
        {'V'},
        {'V', 'L', 1},
        {'V', 'P', 1, 1, 'A', 'B'},
        std::vector<std::uint8_t>(4000, 'V'),
        {0x80, 0x00, 0x01, 0x02},
    };
    for (const auto& bytes : garbage) {
        EXPECT_FALSE(wire.guest->receive(stranger, bytes.data(), bytes.size(), wire.now));
        EXPECT_EQ(wire.guest->stage(), Stage::Asking);
    }
    EXPECT_FALSE(wire.guest->receive(stranger, nullptr, 0, wire.now));
    // A probe of another room is a punch, but opens no way.
    wire.drop = [](const Wire::Datagram&) { return false; };
    // With the wire open again the host learns of the guest; the run stops at the first sign of
    // punching, before a way opens.
    wire.run(0.05, [&] { return wire.host->stage() == Stage::Punching; });
    const std::string other = code == "222222" ? "333333" : "222222";
    const auto probe = PunchMessage::encode({PunchMessage::Punch::Type::Answer, other});
    wire.drop = [&](const Wire::Datagram& d) { return between(d); };
    EXPECT_TRUE(wire.host->receive(stranger, probe.data(), probe.size(), wire.now));
    EXPECT_EQ(wire.host->stage(), Stage::Punching);
}

TEST_F(RoomClientTest, ARouterPortIsTheFirstAddressTheLobbyPassesOn) {
    const std::string code = hosted();
    EXPECT_TRUE(wire.lobby->room(code)->hostLocals.empty());
    const LobbyEndpoint forwarded = LobbyEndpoint::v4(203, 0, 113, 2, 27960);
    wire.host->routerMapped(forwarded, wire.now);
    wire.run(0.1);
    const RoomDirectory::Room* room = wire.lobby->room(code);
    ASSERT_NE(room, nullptr);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(room->hostLocals.empty());
    EXPECT_EQ(room->hostLocals.front(), forwarded);
    // Reporting a new address must update the room, not open another under a new code.
    EXPECT_EQ(wire.host->code(), code);
}

TEST(PunchMessageTest, ReadsBackWhatItWritesAndNothingElse) {
    for (const auto type : {PunchMessage::Punch::Type::Probe, PunchMessage::Punch::Type::Answer}) {
        const auto bytes = PunchMessage::encode({type, "ABC234"});
        ASSERT_EQ(bytes.size(), PunchMessage::bytes);
        const auto read = PunchMessage::decode(bytes.data(), bytes.size());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->type, type);
        EXPECT_EQ(read->code, "ABC234");
    }
    const auto good = PunchMessage::encode({PunchMessage::Punch::Type::Probe, "ABC234"});
    struct Bad {
        std::string why;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Bad> bad;
    // Each copy differs from a good message in one byte, so only that byte can be the reason for
    // refusal. Offset 1 lies in the magic, 2 is the version, 3 the type, and the code's six
    // characters fill 4 to 9.
    const auto changed = [&](std::size_t at, std::uint8_t to) {
        auto bytes = good;
        bytes[at] = to;
        return bytes;
    };
    bad.push_back({"cut", {good.begin(), good.end() - 1}});
    auto longer = good;
    longer.push_back(0);
    bad.push_back({"longer", longer});
    bad.push_back({"magic", changed(1, 'L')});
    bad.push_back({"version", changed(2, 2)});
    bad.push_back({"type 0", changed(3, 0)});
    bad.push_back({"type 3", changed(3, 3)});
    bad.push_back({"look-alike O", changed(4, 'O')});
    bad.push_back({"lower case", changed(9, 'a')});
    bad.push_back({"zero", changed(9, 0)});
    for (const Bad& each : bad) {
        EXPECT_FALSE(PunchMessage::decode(each.bytes.data(), each.bytes.size())) << each.why;
    }
}

}  // namespace
