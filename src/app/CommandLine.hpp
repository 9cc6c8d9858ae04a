#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the game was asked for on its command line.
struct GameOptions {
    bool fullScreen = true;
    bool help = false;
    bool version = false;
    // --level FILE: play this level instead of the menu's arena.
    std::string level;
    // --check-level FILE: list the level's problems and exit.
    std::string checkLevel;
    // --replay FILE: show the replay; --verify-replay FILE: check it unseen.
    // Set when given, even to an empty name, which the command then refuses.
    std::optional<std::string> replay;
    std::optional<std::string> verifyReplay;
    // --host [PORT]: start hosting an online session on the port;
    // --join ADDRESS[:PORT]: join the one there.
    std::optional<std::uint16_t> hostPort;
    std::string joinAddress;
    // --lobby HOST[:PORT]: the lobby for room codes, instead of the settings'.
    std::optional<std::string> lobby;
};

// The game's command line: one place for every option.
class CommandLine {
public:
    // Throws std::invalid_argument, naming the argument, for one it does not
    // know or an option without its value.
    static GameOptions parse(const std::vector<std::string>& arguments);
    static GameOptions parse(int argc, const char* const* argv);
    static std::string usage();
    // "vesperkin" and the version, one line.
    static std::string versionText();
    // The version alone, e.g. "0.1.0".
    static std::string version();
};
