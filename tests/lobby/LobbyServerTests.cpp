/*
 * Drives LobbyServer over real loopback sockets, with the clock and the random numbers in the
 * test's hands. Everything runs on one thread: a Client sends, the test calls step so that the
 * server reads and answers, and only then can the Client receive. A missing step therefore shows
 * up as a timeout in expect. The fixture's tests run once over IPv4 and once over IPv6, and two
 * more test UdpSocket by itself.
 */
#include <gtest/gtest.h>

#include <functional>

#include "core/Pcg32.hpp"
#include "lobby/LobbyServer.hpp"
#include "lobby/LobbyTestMessages.hpp"
#include "lobby/UdpSocket.hpp"

using namespace LobbyMessage;
using namespace std::chrono_literals;

namespace {

// Stands still until a test moves `time`, so rooms do not expire because a run is slow.
class ManualLobbyClock : public LobbyClock {
public:
    LobbyTime now() override { return time; }
    LobbyTime time = 0ms;
};

// A game's side over real sockets: every wait is bounded.
class Client {
public:
    explicit Client(const std::string& address) : socket(address, 0) {}

    void send(const LobbyEndpoint& to, const Message& message) { socket.send(to, encode(message)); }
    // Reads exactly one datagram. Answers have to be asked for in the order they arrive, since one
    // of another kind is used up and counted as a failure. Callers check the result before using
    // it.
    template <typename M>
    std::optional<M> expect() {
        const auto datagram = socket.receive(2s);
        if (!datagram) {
            ADD_FAILURE() << "no answer within 2 s";
            return std::nullopt;
        }
        const auto message = decode(datagram->bytes);
        if (!message || !std::holds_alternative<M>(*message)) {
            ADD_FAILURE() << "another answer than the one asked for";
            return std::nullopt;
        }
        return std::get<M>(*message);
    }
    // Waits 50 ms, so it belongs after the step in which an answer would have been sent. A
    // datagram that does arrive is consumed.
    bool silent() { return !socket.receive(50ms); }
    // Register, Challenge, Register with its cookie; `step` lets the lobby answer.
    std::optional<Registered> registerAt(const LobbyEndpoint& lobby, Register m,
                                         const std::function<void()>& step) {
        // The message is a copy, so the same Register goes out twice, first without a cookie and
        // then with the one from the Challenge. The lobby has to step after each, as nothing else
        // makes it read its socket.
        send(lobby, m);
        step();
        const auto challenge = expect<Challenge>();
        if (!challenge) {
            return std::nullopt;
        }
        m.cookie = challenge->cookie;
        send(lobby, m);
        step();
        return expect<Registered>();
    }

    UdpSocket socket;
};

class LobbyOverLoopback : public ::testing::TestWithParam<const char*> {
protected:
    LobbyOverLoopback()
        : random_(11),
          rooms_({}, [this] { return random_.next(); }),
          socket_(GetParam(), 0),
          server_(socket_, clock_, rooms_) {}

    // One step, long enough for a datagram sent on loopback to arrive.
    void step() { server_.step(1s); }

    // Members are built in this order. rooms_ draws from random_, and server_ is given the socket,
    // clock and directory, so it has to stay last.
    Pcg32 random_;
    RoomDirectory rooms_;
    UdpSocket socket_;
    ManualLobbyClock clock_;
    LobbyServer server_;
};

TEST_P(LobbyOverLoopback, HostAndGuestMeetThroughRealSockets) {
    Client host(GetParam());
    Client guest(GetParam());
    const LobbyEndpoint lobby = socket_.local();
    const LobbyEndpoint hostLocal = LobbyEndpoint::v4(192, 168, 5, 5, 27960);
    const auto registered = host.registerAt(lobby, Register{"", {hostLocal}}, [this] { step(); });
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->seenAs, host.socket.local());

    guest.send(lobby, Join{registered->code, {}});
    step();
    const auto toGuest = guest.expect<Peer>();
    const auto toHost = host.expect<Peer>();
    ASSERT_TRUE(toGuest && toHost);
    EXPECT_EQ(toGuest->seenAs, host.socket.local());
    // The guest gets the host's local addresses unchanged next to the one the lobby saw, which
    // lets two players behind the same router find each other.
    EXPECT_EQ(toGuest->locals, std::vector<LobbyEndpoint>{hostLocal});
    EXPECT_EQ(toHost->seenAs, guest.socket.local());
}

TEST_P(LobbyOverLoopback, GarbageAndOversizedCostNothingAndTheLobbyAnswersOn) {
    Client host(GetParam());
    Client attacker(GetParam());
    const LobbyEndpoint lobby = socket_.local();
    const auto registered = host.registerAt(lobby, Register{"", {}}, [this] { step(); });
    ASSERT_TRUE(registered);

    const auto join = encode(Join{registered->code, {}});
    std::vector<std::vector<std::uint8_t>> garbage;
    // The cuts begin with size 0, because an empty UDP datagram is valid and does arrive.
    for (std::size_t size = 0; size < join.size(); ++size) {
        garbage.emplace_back(join.begin(), join.begin() + static_cast<std::ptrdiff_t>(size));
    }
    // Too long, in the lobby's own format and past the socket's buffer.
    auto longer = join;
    longer.resize(maxDatagramBytes + 1, 0);
    garbage.push_back(longer);
    garbage.push_back(std::vector<std::uint8_t>(4000, 0x56));
    for (const auto& bytes : garbage) {
        // Goes through the socket directly, since Client::send can only send what encode makes.
        attacker.socket.send(lobby, bytes);
    }
    // One step takes a whole batch; the second is for any late on the way.
    server_.step(1s);
    server_.step(100ms);
    EXPECT_TRUE(attacker.silent());
    EXPECT_EQ(rooms_.rooms(), 1u);

    // The same socket now joins with the right code. Getting a Peer shows that the garbage did not
    // count as failed lookups against its address.
    attacker.send(lobby, Join{registered->code, {}});
    step();
    EXPECT_TRUE(attacker.expect<Peer>());
}

TEST_P(LobbyOverLoopback, RoomsEndOnTheServersClock) {
    Client host(GetParam());
    const auto registered = host.registerAt(socket_.local(), Register{"", {}}, [this] { step(); });
    ASSERT_TRUE(registered);
    // Just past the 30 s of host silence that LobbyConfig has as its default. The step with no
    // wait is enough to end the room, without a datagram coming in.
    clock_.time += 31s;
    server_.step(0ms);
    EXPECT_EQ(rooms_.rooms(), 0u);
    host.send(socket_.local(), KeepAlive{registered->code});
    step();
    // A KeepAlive does not bring an ended room back; the refusal tells the host that its code is
    // gone.
    EXPECT_TRUE(host.expect<Refused>());
}

INSTANTIATE_TEST_SUITE_P(Families, LobbyOverLoopback, ::testing::Values("127.0.0.1", "::1"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, which
                             // rules out the addresses themselves. The index follows the order of
                             // the Values above.
                             return std::string(info.index == 0 ? "IPv4" : "IPv6");
                         });

TEST(UdpSocket, RefusesWhatItCannotListenOn) {
    EXPECT_THROW(UdpSocket("example.net", 0), std::runtime_error);
    UdpSocket taken("127.0.0.1", 0);
    try {
        // `taken` still holds the port, so this has to throw, and the message has to name the
        // address and port that could not be had.
        UdpSocket second("127.0.0.1", taken.local().port);
        ADD_FAILURE() << "the same port twice";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(taken.local().toString()), std::string::npos)
            << error.what();
    }
}

// The system hands IPv4 senders to an IPv6 socket as ::ffff:a.b.c.d. The socket has to turn that
// into a plain IPv4 endpoint, or seenAs would differ from the client's address, and has to turn it
// back when it answers.
TEST(UdpSocket, DualStackSocketSeesIPv4AsIPv4) {
    UdpSocket lobby("::", 0);
    UdpSocket client("127.0.0.1", 0);
    client.send(LobbyEndpoint::v4(127, 0, 0, 1, lobby.local().port), {1, 2, 3});
    const auto datagram = lobby.receive(2s);
    ASSERT_TRUE(datagram);
    EXPECT_EQ(datagram->from, client.local());
    lobby.send(datagram->from, {4});
    const auto back = client.receive(2s);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->bytes, std::vector<std::uint8_t>{4});
}

}  // namespace
