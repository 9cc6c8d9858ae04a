/*
 * Makes credentials for the relay and reads the secret they rest on. issue() builds the username
 * from the clock and the room's code, and password() signs exactly that string, so the two work
 * only as a pair. readSecret() needs no object and can run before one is made.
 */
#include "lobby/RelayTickets.hpp"

#include <fstream>
#include <stdexcept>

#include "lobby/Base64.hpp"
#include "lobby/Sha1.hpp"

namespace {

constexpr std::size_t minSecretChars = 16;
constexpr std::size_t maxSecretChars = 1024;

}  // namespace

RelayTickets::RelayTickets(LobbyEndpoint server, std::string secret, std::int64_t lifetimeSeconds,
                           std::function<std::int64_t()> unixSeconds)
    : server_(server),
      secret_(std::move(secret)),
      lifetime_(lifetimeSeconds),
      unixSeconds_(std::move(unixSeconds)) {}

LobbyMessage::RelayTicket RelayTickets::issue(const std::string& code) const {
    // With the clock at 1000, a lifetime of 3600 and the code ABC234 this gives "4600:ABC234".
    const std::string username = std::to_string(unixSeconds_() + lifetime_) + ":" + code;
    return {code, server_, username, password(secret_, username)};
}

std::string RelayTickets::password(const std::string& secret, const std::string& username) {
    const Sha1::Digest mac = Sha1::hmac(secret, username);
    // The MAC has 20 bytes, so its base 64 is 28 characters and stays within maxPasswordChars.
    return Base64::encode(mac.data(), mac.size());
}

std::string RelayTickets::readSecret(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error(path + ": the relay's secret cannot be read");
    }
    // Room for the longest secret, its newline and one more: a longer file leaves at least 1025
    // characters after the newline is taken off, so it is refused, not cut.
    std::string text(maxSecretChars + 2, '\0');
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    if (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    if (text.size() < minSecretChars || text.size() > maxSecretChars) {
        throw std::runtime_error(path + ": the relay's secret must be one line of " +
                                 std::to_string(minSecretChars) + " to " +
                                 std::to_string(maxSecretChars) + " characters");
    }
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
            throw std::runtime_error(path +
                                     ": the relay's secret must be printable characters without "
                                     "spaces, on one line");
        }
    }
    return text;
}
