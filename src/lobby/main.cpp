// vesperkin-lobby: gives hosts room codes and tells a host and its guest
// where the other one is.
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <random>
#include <string>

#include "lobby/Lobby.hpp"

namespace {

// A signal handler may interrupt the program anywhere, so it does no more than set this flag; the
// loop in main() reads it and does the actual stopping.
volatile std::sig_atomic_t stopping = 0;

void stop(int) {
    stopping = 1;
}

const char* const usage =
    "usage: vesperkin-lobby [--config FILE]\n"
    "\n"
    "Gives hosts of Vesperkin's online play room codes, and tells a host and\n"
    "the guest who gives its code each other's addresses.\n"
    "\n"
    "  --config FILE  the settings (TOML): [listen] address and port (default\n"
    "                 0.0.0.0, 27970), [rooms], [rate_limit], [relay] (the\n"
    "                 TURN server whose credentials hosts get)\n"
    "  --help         this text\n";

}  // namespace

int main(int argc, char** argv) {
    std::string configPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << usage;
            return 0;
        }
        // A --config that comes last has no value and falls through to the error below. When the
        // option is given twice, the later file wins.
        if (arg == "--config" && i + 1 < argc) {
            configPath = argv[++i];
            continue;
        }
        std::cerr << "vesperkin-lobby: "
                  << (arg == "--config" ? "--config needs a file name"
                                        : "unknown argument \"" + arg + "\"")
                  << "\n"
                  << usage;
        // Status 2 stands for a wrong command line; 1, further down, for an exception while
        // starting or running.
        return 2;
    }
    try {
        const LobbyConfig config =
            configPath.empty() ? LobbyConfig() : LobbyConfig::load(configPath);
        UdpSocket socket(config.listenAddress, config.port);
        SteadyLobbyClock clock;
        // The codes come from the system's unpredictable source: a code is
        // what lets a guest in.
        std::random_device device;
        // Stays an empty function when no relay is configured, and is handed to the RoomDirectory
        // in that state.
        RoomDirectory::Tickets tickets;
        if (!config.turnAddress.empty()) {
            const auto server = LobbyEndpoint::parse(config.turnAddress, config.turnPort);
            // Shared, because std::function needs a callable that can be copied, and because the
            // issuer must live on in tickets after this block ends.
            auto issuer = std::make_shared<RelayTickets>(
                *server, RelayTickets::readSecret(config.turnSecretFile), config.credentialSeconds,
                [] {
                    // Wall-clock seconds since 1970; a steady clock would not do, as its zero
                    // point means nothing to another machine.
                    return std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                        .count();
                });
            tickets = [issuer](const std::string& code) { return issuer->issue(code); };
            std::cout << "vesperkin-lobby: hosts get credentials for the relay at "
                      << server->toString() << std::endl;
        }
        // The function refers to device by reference, so device must outlive rooms; being declared
        // earlier, it is destroyed later.
        RoomDirectory rooms(
            config.limits, [&device] { return device(); }, tickets);
        LobbyServer server(socket, clock, rooms);
        std::signal(SIGINT, stop);
        std::signal(SIGTERM, stop);
        std::cout << "vesperkin-lobby: listening on " << socket.local().toString() << std::endl;
        while (stopping == 0) {
            // The flag is looked at between steps only, so a signal takes effect once the step in
            // progress has returned.
            server.step(std::chrono::milliseconds(250));
        }
        std::cout << "vesperkin-lobby: stopped with " << rooms.rooms() << " rooms" << std::endl;
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "vesperkin-lobby: " << error.what() << "\n";
        return 1;
    }
}
