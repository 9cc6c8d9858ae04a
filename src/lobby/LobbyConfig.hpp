#pragma once

#include <cstdint>
#include <string>

#include "lobby/LobbyLimits.hpp"

// The lobby's config file (TOML): where it listens and how much it holds.
// Every key is optional; an unknown one is an error, so a misspelt limit
// does not pass unseen.
struct LobbyConfig {
    static constexpr std::uint16_t defaultPort = 27970;

    std::string listenAddress = "0.0.0.0";
    std::uint16_t port = defaultPort;
    LobbyLimits limits;
    // The relay (a TURN server) whose credentials the lobby hands to hosts:
    // its numeric address, given with the file that keeps the secret shared
    // with it (the secret itself is never in this file), and how long the
    // credentials are good for, a session's length.
    std::string turnSecretFile;
    std::string turnAddress;
    std::uint16_t turnPort = 3478;
    std::int64_t credentialSeconds = 7200;

    // Throws std::runtime_error "FILE:LINE: KEY: what is wrong".
    static LobbyConfig load(const std::string& path);
    static LobbyConfig parse(const std::string& text, const std::string& path);
};
