#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "lobby/LobbyEndpoint.hpp"
#include "lobby/LobbyMessage.hpp"

// Credentials for the relay in coturn's shared-secret scheme (its "TURN
// REST API"): the username is the Unix time they stop being good, a colon
// and the room's code; the password is the base 64 of the HMAC-SHA1 of the
// username under the secret the lobby shares with the relay. The relay
// checks them with nothing but that secret, so nothing is kept per player
// and the game never sees the secret.
class RelayTickets {
public:
    // `unixSeconds` is the wall clock the credentials' end is counted on.
    RelayTickets(LobbyEndpoint server, std::string secret, std::int64_t lifetimeSeconds,
                 std::function<std::int64_t()> unixSeconds);

    LobbyMessage::RelayTicket issue(const std::string& code) const;

    // The secret from its file: one line of 16 to 1024 characters (a newline
    // at its end is no part of it). Throws std::runtime_error naming the file
    // and what is wrong, never the secret.
    static std::string readSecret(const std::string& path);
    static std::string password(const std::string& secret, const std::string& username);

private:
    LobbyEndpoint server_;
    std::string secret_;
    std::int64_t lifetime_;
    std::function<std::int64_t()> unixSeconds_;
};
