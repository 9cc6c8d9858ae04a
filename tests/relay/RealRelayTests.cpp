/*
 * Runs RelayPath against a real turnserver process on loopback. The fixture skips where the
 * program is not installed; otherwise it starts a server for the test and waits until that answers
 * STUN. A test then issues a ticket, builds a RelayPath from it and polls the state until it
 * leaves Starting; the path moves on without being driven by the test. One test goes on to carry
 * ENet messages both ways through the relayed address, the others check how fast a path fails and
 * what it says.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "lobby/RelayTickets.hpp"
#include "lobby/UdpSocket.hpp"
#include "net/EnetLink.hpp"
#include "relay/RelayPath.hpp"
#include "relay/StunMessage.hpp"
#include "relay/TurnClient.hpp"
#include "support/ChildProcess.hpp"
#include "support/ScratchFolder.hpp"

using namespace std::chrono_literals;

namespace {

// Both sides have to hold the same value: the server gets it in its config, ticket() makes the
// credentials from it.
const std::string secret = "loopback-relay-secret-0123456789";

// Searches the folders of PATH in order and returns the first executable match, or an empty
// string, which SetUp() takes as not installed.
std::string programOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/usr/sbin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        // An empty entry, as in "/bin::/usr/bin", is passed over; its candidate would otherwise be
        // "/" + name, in the root folder.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Port 0 lets the system pick a free port. The temporary socket ends with the return statement, so
// the number is meant for use soon and is not reserved.
std::uint16_t freeUdpPort() {
    return UdpSocket("127.0.0.1", 0).local().port;
}

// coturn's turnserver on loopback with a config of the test's own: the
// hardening of the README's relay, but for loopback peers, which the test
// needs, and its own ports. Stopped with the test.
class LoopbackRelay {
public:
    explicit LoopbackRelay(const ScratchFolder& folder) : port_(freeUdpPort()) {
        // Relay ports of this process alone, apart from other test processes.
        const int firstRelayPort = 40000 + static_cast<int>(getpid() % 1000) * 16;
        // With process id 12345 the relay ports are 40000 + 345 * 16 = 45520 to 45535. The highest
        // block, for ids ending in 999, stops at 55999, still a valid port.
        std::ostringstream config;
        config << "listening-ip=127.0.0.1\nlistening-port=" << port_
               << "\nrelay-ip=127.0.0.1\nmin-port=" << firstRelayPort
               << "\nmax-port=" << firstRelayPort + 15
               << "\nrealm=vesperkin.test\nuse-auth-secret\nstatic-auth-secret=" << secret
               << "\nno-cli\nno-tls\nno-dtls\nno-tcp\nno-tcp-relay\nno-multicast-peers\n"
                  "allow-loopback-peers\n"
                  "denied-peer-ip=0.0.0.0-0.255.255.255\n"
                  "denied-peer-ip=10.0.0.0-10.255.255.255\n"
                  "denied-peer-ip=100.64.0.0-100.127.255.255\n"
                  "denied-peer-ip=169.254.0.0-169.254.255.255\n"
                  "denied-peer-ip=172.16.0.0-172.31.255.255\n"
                  "denied-peer-ip=192.168.0.0-192.168.255.255\n"
                  "user-quota=4\ntotal-quota=16\nrelay-threads=1\n"
                  "no-stdout-log\nsimple-log\nlog-file="
               << folder.path("turn.log") << "\npidfile=" << folder.path("turn.pid") << "\n";
        // The config has to be on disk before the process starts, because its path goes in as the
        // argument of -c.
        const std::string file = folder.write("turnserver.conf", config.str());
        process_ = std::make_unique<ChildProcess>(programOnPath("turnserver"),
                                                  std::vector<std::string>{"-c", file});
    }

    // Whether it answers a STUN Binding request within `limit`.
    bool answers(std::chrono::milliseconds limit) const {
        UdpSocket socket("127.0.0.1", 0);
        StunMessage binding;
        binding.transaction[0] = 1;
        const auto end = std::chrono::steady_clock::now() + limit;
        // Sends anew every round, because a datagram sent before the server has opened its port is
        // lost. With up to 100 ms a round, a limit of 10 s gives about a hundred tries.
        while (std::chrono::steady_clock::now() < end) {
            socket.send(address(), binding.encode());
            // Any datagram counts as the answer; it is not decoded, since the question is just
            // whether the server is up.
            if (socket.receive(100ms)) {
                return true;
            }
        }
        return false;
    }
    LobbyEndpoint address() const { return LobbyEndpoint::v4(127, 0, 0, 1, port_); }

private:
    // Chosen in the constructor's initialiser, before the config that names it is written;
    // address() gives the same port to the tickets.
    std::uint16_t port_;
    std::unique_ptr<ChildProcess> process_;
};

// Gives each test a server and a folder of its own, so no allocation or quota carries over from
// one test to the next.
class RealRelay : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp() keeps the test's body from running, so the tests can use relay_
        // without a null check.
        if (programOnPath("turnserver").empty()) {
            GTEST_SKIP() << "turnserver (Debian's coturn) is not installed: "
                            "scripts/install-deps.sh installs it";
        }
        folder_ = std::make_unique<ScratchFolder>("real-relay");
        relay_ = std::make_unique<LoopbackRelay>(*folder_);
        // A fatal failure here also keeps the body from running, so a server that did not start
        // shows as this message and not as a relay error.
        ASSERT_TRUE(relay_->answers(10s)) << "turnserver did not answer on its port within 10 s";
    }
    // The ticket's clock is a lambda that returns the given time, so a test can issue one as of
    // the past. It holds for 3600 s from that time.
    LobbyMessage::RelayTicket ticket(std::int64_t unixNow, const std::string& withSecret) const {
        return RelayTickets(relay_->address(), withSecret, 3600, [unixNow] { return unixNow; })
            .issue("ABC234");
    }
    static std::int64_t unixNow() {
        // Wall-clock time, since the server compares a ticket's expiry with its own wall clock.
        // Durations in these tests use steady_clock instead, which does not jump.
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }
    // Waits (bounded) while the path is starting.
    static void settle(const RelayPath& path) {
        // Longer than the 2 s a path allows itself, so a path that hangs is still Starting on
        // return and fails the caller's state check instead of blocking the run.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (path.state() == RelayPath::State::Starting &&
               std::chrono::steady_clock::now() < end) {
            // Without descriptors, poll() is simply a sleep of 10 ms.
            poll(nullptr, 0, 10);
        }
    }

    // Declared before relay_ and so destroyed after it: the server, whose log and pid file lie in
    // this folder, goes first.
    std::unique_ptr<ScratchFolder> folder_;
    std::unique_ptr<LoopbackRelay> relay_;
};

// The host's ENet hears the guest through the relay, the guest's ENet
// connects to the relayed address as to any other: a control message each
// way.
TEST_F(RealRelay, TwoEnetHostsTalkThroughTheRelay) {
    // The host listens first because the path is given the port it got.
    auto host = EnetLink::listen(0, "127.0.0.1");
    const auto started = std::chrono::steady_clock::now();
    RelayPath path(ticket(unixNow(), secret), LobbyEndpoint::v4(127, 0, 0, 1, host->port()));
    settle(path);
    ASSERT_EQ(path.state(), RelayPath::State::Ready) << path.failure();
    EXPECT_LT(std::chrono::steady_clock::now() - started, TurnClient::allocateLimit);
    const LobbyEndpoint relayed = *path.relayed();
    // rfind(text, 0) looks at position 0 alone, which makes it a prefix check. The port is left
    // open, as the server picks it from its range.
    EXPECT_EQ(relayed.toString().rfind("127.0.0.1:", 0), 0u) << relayed.toString();

    auto guest = EnetLink::connect(NetAddress{"127.0.0.1", relayed.port});
    // The relay drops datagrams from peers without a permission. The guest may already be calling
    // by now: ENet repeats its connect request until it is answered.
    path.permit(LobbyEndpoint::v4(127, 0, 0, 1, guest->port()));

    std::uint32_t caller = 0;
    bool guestConnected = false;
    std::vector<std::uint8_t> atHost;
    std::vector<std::uint8_t> atGuest;
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Both ends are polled in turn on this one thread, as neither gets on without the other. The
    // loop ends once both messages are in, or after 10 s, and the checks below then tell what was
    // missing.
    while ((atHost.empty() || atGuest.empty()) && std::chrono::steady_clock::now() < end) {
        for (const Link::Event& event : host->poll()) {
            if (event.type == Link::Event::Type::Connected) {
                caller = event.from;
                // send() names no receiver, so the caller is kept first.
                host->keep(caller);
                host->send(Link::Channel::Control, {'h', 'o', 's', 't'});
            } else if (event.type == Link::Event::Type::Received) {
                atHost = event.bytes;
            }
        }
        for (const Link::Event& event : guest->poll()) {
            if (event.type == Link::Event::Type::Connected) {
                guestConnected = true;
                guest->send(Link::Channel::Control, {'g', 'u', 'e', 's', 't'});
            } else if (event.type == Link::Event::Type::Received) {
                atGuest = event.bytes;
            }
        }
        guest->wait(5);
    }
    EXPECT_NE(caller, 0u) << "the host heard no caller";
    EXPECT_TRUE(guestConnected);
    EXPECT_EQ(atHost, (std::vector<std::uint8_t>{'g', 'u', 'e', 's', 't'}));
    EXPECT_EQ(atGuest, (std::vector<std::uint8_t>{'h', 'o', 's', 't'}));
    EXPECT_EQ(path.peers(), 1u);
}

TEST_F(RealRelay, WrongOrExpiredCredentialsAreRefusedSayingSo) {
    // The first ticket is current but made with another secret; the second has the right secret
    // but was issued 7200 s ago for 3600 s, so it ran out 3600 s ago.
    const struct {
        const char* name;
        std::int64_t unixNow;
        std::string secret;
    } cases[] = {
        {"another secret", unixNow(), "not-the-relays-secret-0123456789"},
        {"expired an hour ago", unixNow() - 7200, secret},
    };
    for (const auto& c : cases) {
        const auto started = std::chrono::steady_clock::now();
        // Nothing has to listen on port 9: the path should fail before it has a datagram to hand
        // over.
        RelayPath path(ticket(c.unixNow, c.secret), LobbyEndpoint::v4(127, 0, 0, 1, 9));
        settle(path);
        ASSERT_EQ(path.state(), RelayPath::State::Failed) << c.name;
        // The 2 s limit plus half a second for polling and a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms) << c.name;
        // Searched for anywhere in the text, because the message begins with the relay's address,
        // which the last check covers.
        EXPECT_NE(path.failure().find("the relay refused the credentials the lobby gave"),
                  std::string::npos)
            << c.name << ": " << path.failure();
        EXPECT_EQ(path.failure().rfind("relay 127.0.0.1:", 0), 0u) << path.failure();
    }
}

// Without an answer the path gives up within the 2 s the players wait.
TEST_F(RealRelay, SilentRelayFailsWithinTwoSeconds) {
    const LobbyEndpoint nobody = LobbyEndpoint::v4(127, 0, 0, 1, freeUdpPort());
    LobbyMessage::RelayTicket silent = ticket(unixNow(), secret);
    // Just the server is replaced. The credentials stay good, so silence is the one reason left to
    // fail.
    silent.server = nobody;
    const auto started = std::chrono::steady_clock::now();
    RelayPath path(silent, LobbyEndpoint::v4(127, 0, 0, 1, 9));
    settle(path);
    ASSERT_EQ(path.state(), RelayPath::State::Failed);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2500ms);
    EXPECT_EQ(path.failure(),
              "relay " + nobody.toString() + ": the relay did not answer within 2 s");
}

}  // namespace
