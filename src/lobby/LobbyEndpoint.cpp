/*
 * Converts addresses between their text form, the stored network-order bytes and compact binary
 * keys. The keys build on one another: a family byte and the address, then either a cut for the
 * source or the port added at the end.
 */
#include "lobby/LobbyEndpoint.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

std::optional<LobbyEndpoint> LobbyEndpoint::parse(const std::string& host, std::uint16_t port) {
    LobbyEndpoint endpoint;
    endpoint.port = port;
    in_addr v4{};
    in6_addr v6{};
    // inet_pton takes numeric forms only, so host names are never looked up and end in nullopt.
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        std::memcpy(endpoint.address.data(), &v4, 4);
        return endpoint;
    }
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        endpoint.family = Family::V6;
        std::memcpy(endpoint.address.data(), &v6, 16);
        return endpoint;
    }
    return std::nullopt;
}

LobbyEndpoint LobbyEndpoint::v4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d,
                                std::uint16_t port) {
    LobbyEndpoint endpoint;
    endpoint.address[0] = a;
    endpoint.address[1] = b;
    endpoint.address[2] = c;
    endpoint.address[3] = d;
    endpoint.port = port;
    return endpoint;
}

std::string LobbyEndpoint::toString() const {
    char text[INET6_ADDRSTRLEN] = {};
    const int af = family == Family::V4 ? AF_INET : AF_INET6;
    inet_ntop(af, address.data(), text, sizeof text);
    // Brackets keep an IPv6 address's own colons apart from the one before the port.
    const std::string host = family == Family::V4 ? text : "[" + std::string(text) + "]";
    return host + ":" + std::to_string(port);
}

std::string LobbyEndpoint::addressKey() const {
    std::string key(1, static_cast<char>(family));
    key.append(reinterpret_cast<const char*>(address.data()), addressBytes());
    return key;
}

std::string LobbyEndpoint::sourceKey() const {
    // The family byte plus 4 address bytes, or plus the first 8 of an IPv6 address, its /64.
    return addressKey().substr(0, family == Family::V4 ? 5 : 9);
}

std::string LobbyEndpoint::key() const {
    std::string whole = addressKey();
    // High byte first: port 27970 is added as 0x6d, 0x42.
    whole.push_back(static_cast<char>(port >> 8));
    whole.push_back(static_cast<char>(port & 0xff));
    return whole;
}
