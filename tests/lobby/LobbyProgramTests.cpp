#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "lobby/LobbyMessage.hpp"
#include "lobby/UdpSocket.hpp"
#include "support/ScratchFolder.hpp"

extern char** environ;

using namespace LobbyMessage;
using namespace std::chrono_literals;

namespace {

// The real vesperkin-lobby in a process of its own, its output read through
// a pipe; stopped with SIGTERM, and killed should it not end in time.
class LobbyProcess {
public:
    explicit LobbyProcess(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) {
            throw std::runtime_error("no pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), VESPERKIN_LOBBY_PROGRAM);
        std::vector<char*> argv;
        for (auto& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        output_ = out[0];
        if (spawned != 0) {
            throw std::runtime_error("cannot start " + std::string(argv[0]));
        }
    }
    ~LobbyProcess() {
        if (pid_ > 0) {
            stop();
        }
        close(output_);
    }

    // Output up to the first line holding `text`, waiting at most `limit`.
    std::string readUntil(const std::string& text, std::chrono::milliseconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (read_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            pollfd ready{output_, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0) {
                continue;
            }
            char buffer[512];
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            read_.append(buffer, static_cast<std::size_t>(got));
        }
        return read_;
    }
    // The exit code, after SIGTERM when `terminate`; -1 if it had to be killed.
    int stop(bool terminate = true) {
        if (terminate) {
            kill(pid_, SIGTERM);
        }
        int status = 0;
        for (int i = 0; i < 200; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            poll(nullptr, 0, 100);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string read_;
};

std::uint16_t listeningPort(const std::string& output) {
    const std::string mark = "listening on 127.0.0.1:";
    const std::size_t at = output.find(mark);
    return at == std::string::npos
               ? 0
               : static_cast<std::uint16_t>(std::stoi(output.substr(at + mark.size())));
}

TEST(LobbyProgram, HostAndGuestMeetThroughTheRealProgram) {
    ScratchFolder folder("lobby-program");
    const std::string config =
        folder.write("lobby.toml", "[listen]\naddress = \"127.0.0.1\"\nport = 0\n");
    LobbyProcess lobby({"--config", config});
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
    EXPECT_EQ(std::get<Peer>(*peer).seenAs, host.local());
    const auto peerOfHost = decode(toHost->bytes);
    ASSERT_TRUE(peerOfHost && std::holds_alternative<Peer>(*peerOfHost));
    EXPECT_EQ(std::get<Peer>(*peerOfHost).seenAs, guest.local());

    EXPECT_EQ(lobby.stop(), 0);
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
    for (const auto& c : cases) {
        LobbyProcess lobby(c.args);
        const std::string output = lobby.readUntil(c.says);
        EXPECT_NE(output.find(c.says), std::string::npos) << output;
        EXPECT_EQ(lobby.stop(false), c.code) << output;
    }
}

}  // namespace
