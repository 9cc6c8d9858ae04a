// lobby-load: starts a vesperkin-lobby on loopback, creates and joins N rooms
// through it and prints how long creating and joining took (p50, p99) and
// the lobby's memory per room.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "lobby/LobbyMessage.hpp"
#include "lobby/UdpSocket.hpp"

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the lobby
// runs with this process's environment.
extern char** environ;

using namespace LobbyMessage;
using Clock = std::chrono::steady_clock;

namespace {

// Keeps room / 62500 at zero in loopback(), so the second octet is 10 for hosts and 110 for
// guests.
constexpr int maxRooms = 60000;
// Lost answers tolerated before the run stops: loopback loses none.
constexpr int maxLosses = 100;

struct Options {
    int rooms = 1000;
    std::string program = VESPERKIN_LOBBY_PROGRAM;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A flag given last, without its value, fails this test and ends in the usage error below.
        if (arg == "--rooms" && i + 1 < argc) {
            // std::stoi throws on text that is no number or does not fit an int. Main's handler
            // catches that too and turns it into exit code 1.
            options.rooms = std::stoi(argv[++i]);
        } else if (arg == "--program" && i + 1 < argc) {
            options.program = argv[++i];
        } else {
            throw std::runtime_error("usage: lobby-load [--rooms N] [--program PATH]");
        }
    }
    if (options.rooms < 1 || options.rooms > maxRooms) {
        throw std::runtime_error("--rooms must be from 1 to " + std::to_string(maxRooms));
    }
    return options;
}

// Resident memory of a process in KiB, from /proc.
long residentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The line reads like "VmRSS:   5120 kB". Cutting six characters drops the label, and
        // std::stol skips the blanks and stops before the unit.
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    // Reached when the process is gone or its status has no such line.
    return -1;
}

// Each room's host and guest on addresses of their own in 127/8, so that no
// two rooms share an endpoint however the ports come.
LobbyEndpoint loopback(int side, int room) {
    return LobbyEndpoint::v4(127, static_cast<std::uint8_t>(10 + side * 100 + room / 62500),
                             static_cast<std::uint8_t>(room / 250 % 250),
                             static_cast<std::uint8_t>(room % 250 + 1), 0);
}

// Cuts the port off at the last colon, because UdpSocket takes address and port apart.
std::string addressOf(const LobbyEndpoint& endpoint) {
    const std::string text = endpoint.toString();
    return text.substr(0, text.rfind(':'));
}

// True when the next datagram within a second decodes to an M. A timeout, undecodable bytes and a
// message of another kind all count as no answer, yet took is written in every case.
template <typename M>
bool answered(UdpSocket& socket, std::chrono::microseconds& took, Clock::time_point sent) {
    const auto datagram = socket.receive(std::chrono::seconds(1));
    took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent);
    if (!datagram) {
        return false;
    }
    const auto message = decode(datagram->bytes);
    return message && std::holds_alternative<M>(*message);
}

// Takes its own copy, since it sorts. The result is in milliseconds: with 200 times and p = 0.5 it
// is the one at index 100. The min keeps p = 1 inside the vector, and an empty list gives 0.
double percentile(std::vector<std::chrono::microseconds> times, double p) {
    if (times.empty()) {
        return 0;
    }
    std::sort(times.begin(), times.end());
    const std::size_t at = std::min(times.size() - 1, static_cast<std::size_t>(p * times.size()));
    return static_cast<double>(times[at].count()) / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = parse(argc, argv);
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // literal.
        char folder[] = "/tmp/lobby-load-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            throw std::runtime_error("cannot make a folder in /tmp");
        }
        const std::string config = std::string(folder) + "/lobby.toml";
        const std::string out = std::string(folder) + "/out";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the lobby starts. Port 0 lets the system choose a free port, which is read back from the
        // lobby's output below. Hosts fall silent once their turn of the loop ends, hence the
        // silence limit of an hour.
        std::ofstream(config) << "[listen]\naddress = \"127.0.0.1\"\nport = 0\n"
                              << "[rooms]\nmax_rooms = " << options.rooms
                              << "\nhost_silence_seconds = 3600\n";

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the lobby's standard output to a file, where the polling loop below looks for the
        // port.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // argv2 points into these strings, so args must stay alive and unchanged until posix_spawn
        // returns.
        std::vector<std::string> args{options.program, "--config", config};
        std::vector<char*> argv2;
        for (auto& a : args) {
            argv2.push_back(a.data());
        }
        argv2.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn does not search PATH, so the program must be given as a path. It returns an
        // error number on failure.
        if (posix_spawn(&pid, argv2[0], &actions, nullptr, argv2.data(), environ) != 0) {
            throw std::runtime_error("cannot start " + options.program);
        }
        posix_spawn_file_actions_destroy(&actions);

        std::uint16_t port = 0;
        // Looks up to 100 times, 50 ms apart, so the lobby has about five seconds to print its
        // address. The file is opened afresh each time and just its first line is read.
        for (int i = 0; i < 100 && port == 0; ++i) {
            usleep(50000);
            std::ifstream said(out);
            std::string line;
            std::getline(said, line);
            const std::size_t at = line.find("127.0.0.1:");
            if (at != std::string::npos) {
                port = static_cast<std::uint16_t>(std::stoi(line.substr(at + 10)));
            }
        }
        if (port == 0) {
            kill(pid, SIGKILL);
            throw std::runtime_error("the lobby did not say where it listens");
        }
        const LobbyEndpoint lobby = LobbyEndpoint::v4(127, 0, 0, 1, port);
        // The baseline is taken once the lobby is listening and before the first room, so its
        // start-up memory is not charged to the rooms.
        const long before = residentKiB(pid);

        std::vector<std::chrono::microseconds> creates;
        std::vector<std::chrono::microseconds> joins;
        int losses = 0;
        const auto started = Clock::now();
        for (int room = 0; room < options.rooms && losses < maxLosses; ++room) {
            UdpSocket host(addressOf(loopback(0, room)), 0);
            UdpSocket guest(addressOf(loopback(1, room)), 0);
            std::chrono::microseconds took{};
            // Timed from the first Register to the code: both round trips.
            auto sent = Clock::now();
            // The first Register carries no cookie. The lobby answers with a Challenge, and the
            // second Register has to bring that cookie back to get a room code.
            host.send(lobby, encode(Register{"", {host.local()}}));
            const auto challenged = host.receive(std::chrono::seconds(1));
            const auto challenge = challenged ? decode(challenged->bytes) : std::nullopt;
            if (!challenge || !std::holds_alternative<Challenge>(*challenge)) {
                ++losses;
                continue;
            }
            host.send(lobby,
                      encode(Register{"", {host.local()}, std::get<Challenge>(*challenge).cookie}));
            const auto datagram = host.receive(std::chrono::seconds(1));
            // Read before decoding, so unpacking the final answer is not counted.
            took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent);
            const auto registered = datagram ? decode(datagram->bytes) : std::nullopt;
            if (!registered || !std::holds_alternative<Registered>(*registered)) {
                ++losses;
                continue;
            }
            creates.push_back(took);
            sent = Clock::now();
            guest.send(lobby, encode(Join{std::get<Registered>(*registered).code, {}}));
            std::chrono::microseconds toHost{};
            // The guest is read first, so took runs from the Join to the guest's Peer. The host's
            // time is dropped, but its Peer must arrive too for the join to count.
            if (!answered<Peer>(guest, took, sent) || !answered<Peer>(host, toHost, sent)) {
                ++losses;
                continue;
            }
            // A room whose join failed is still in creates, so the two lists can differ in length.
            joins.push_back(took);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        // Must come before the kill, because the figure disappears with the process.
        const long after = residentKiB(pid);
        kill(pid, SIGTERM);
        int status = 0;
        // Waits for the lobby to end before its output file and folder are removed.
        waitpid(pid, &status, 0);
        std::remove(out.c_str());
        std::remove(config.c_str());
        // rmdir takes only an empty folder, so both files go first.
        rmdir(folder);

        std::printf("rooms created %zu, joined %zu, lost %d, in %.1f s\n", creates.size(),
                    joins.size(), losses, seconds);
        std::printf("create: p50 %.3f ms, p99 %.3f ms\n", percentile(creates, 0.5),
                    percentile(creates, 0.99));
        std::printf("join:   p50 %.3f ms, p99 %.3f ms\n", percentile(joins, 0.5),
                    percentile(joins, 0.99));
        // Divides the growth by the rooms created, joined or not: 4096 KiB more over 1000 rooms
        // prints 4194 bytes.
        std::printf("lobby memory: %ld KiB before, %ld KiB after, %.0f bytes per room\n", before,
                    after,
                    creates.empty() ? 0.0 : (after - before) * 1024.0 / double(creates.size()));
        // Up to 99 losses still exit with 0. At 100 the loop has stopped early and the figures
        // cover only part of the rooms.
        return losses < maxLosses ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "lobby-load: " << error.what() << "\n";
        return 1;
    }
}
