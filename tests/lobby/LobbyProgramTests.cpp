/*
 * Runs the built lobby program as a child process and judges it from outside, by its UDP answers,
 * its output and its exit code. The first test goes the whole way from a config file through
 * registration and joining to a clean stop; the second gives wrong arguments and configs. The
 * program chooses its own port, so its output has to be read before a datagram can be sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "lobby/LobbyMessage.hpp"
#include "lobby/UdpSocket.hpp"
#include "support/ChildProcess.hpp"
#include "support/ScratchFolder.hpp"

using namespace LobbyMessage;
using namespace std::chrono_literals;

namespace {

// Gives 0 when the line is not there, which cannot be mistaken for a port in use. stoi stops at
// the first character that is not a digit, so text after the port does no harm.
std::uint16_t listeningPort(const std::string& output) {
    const std::string mark = "listening on 127.0.0.1:";
    const std::size_t at = output.find(mark);
    return at == std::string::npos
               ? 0
               : static_cast<std::uint16_t>(std::stoi(output.substr(at + mark.size())));
}

TEST(LobbyProgram, HostAndGuestMeetThroughTheRealProgram) {
    ScratchFolder folder("lobby-program");
    // Port 0 lets the system pick a free one, so runs side by side do not collide.
    const std::string config =
        folder.write("lobby.toml", "[listen]\naddress = \"127.0.0.1\"\nport = 0\n");
    ChildProcess lobby(VESPERKIN_LOBBY_PROGRAM, {"--config", config});
    const std::uint16_t port = listeningPort(lobby.readUntil("listening on"));
    ASSERT_NE(port, 0) << lobby.readUntil("listening on", 0s);
    const LobbyEndpoint address = LobbyEndpoint::v4(127, 0, 0, 1, port);

    UdpSocket host("127.0.0.1", 0);
    UdpSocket guest("127.0.0.1", 0);
    // Over loopback nothing is lost; a few tries cover a lobby still starting.
    std::optional<DatagramSocket::Datagram> answer;
    for (int tries = 0; tries < 5 && !answer; ++tries) {
        host.send(address, encode(Register{"", {}}));
        answer = host.receive(2s);
    }
    ASSERT_TRUE(answer);
    const auto challenge = decode(answer->bytes);
    ASSERT_TRUE(challenge && std::holds_alternative<Challenge>(*challenge));
    // The first Register gets a Challenge and no room. Sending the cookie back from the same
    // socket shows that the host really receives at the address it sends from; only then comes the
    // room code.
    host.send(address, encode(Register{"", {}, std::get<Challenge>(*challenge).cookie}));
    answer = host.receive(5s);
    ASSERT_TRUE(answer);
    const auto registered = decode(answer->bytes);
    ASSERT_TRUE(registered && std::holds_alternative<Registered>(*registered));
    const std::string code = std::get<Registered>(*registered).code;

    guest.send(address, encode(Join{code, {}}));
    const auto toGuest = guest.receive(5s);
    const auto toHost = host.receive(5s);
    ASSERT_TRUE(toGuest && toHost);
    const auto peer = decode(toGuest->bytes);
    ASSERT_TRUE(peer && std::holds_alternative<Peer>(*peer));
    // No address translation takes place on loopback, so the address the lobby saw must equal the
    // socket's own, port included.
    EXPECT_EQ(std::get<Peer>(*peer).seenAs, host.local());
    const auto peerOfHost = decode(toHost->bytes);
    ASSERT_TRUE(peerOfHost && std::holds_alternative<Peer>(*peerOfHost));
    EXPECT_EQ(std::get<Peer>(*peerOfHost).seenAs, guest.local());

    EXPECT_EQ(lobby.stop(), 0);
    // Neither side sent Leave, so the one room still stands when the program ends.
    EXPECT_NE(lobby.readUntil("stopped", 5s).find("stopped with 1 rooms"), std::string::npos);
}

TEST(LobbyProgram, CommandLineAndConfigErrors) {
    ScratchFolder folder("lobby-errors");
    const std::string bad = folder.write("bad.toml", "[rooms]\nmax_rooms = -1\n");
    const struct {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{"--help"}, 0, "usage: vesperkin-lobby"},
        {{"--config", bad}, 1, bad + ":2: rooms.max_rooms must be a whole number"},
        {{"--config", folder.path("none.toml")}, 1, folder.path("none.toml") + ": cannot be read"},
        {{"--config"}, 2, "--config needs a file name"},
        {{"--port"}, 2, "unknown argument \"--port\""},
    };
    // Exit code 0 stands for help, 1 for a config that cannot be used and 2 for a wrong command
    // line. Config errors carry the full path because that is the name given to the parser.
    for (const auto& c : cases) {
        ChildProcess lobby(VESPERKIN_LOBBY_PROGRAM, c.args);
        const std::string output = lobby.readUntil(c.says);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_EQ(lobby.stop(false), c.code) << output;
    }
}

}  // namespace
