/*
 * Turns typed text into a host and port, and hosts into IPv4 bytes. parse() works on the text
 * alone: it trims, splits at the colon, then checks the port and the host, filling whyNot at the
 * first thing that fails. Only ipv4() asks the system to resolve a name, so an address that parses
 * may still have no result there. localAddresses() stands apart and lists this machine's own
 * interfaces.
 */
#include "net/NetAddress.hpp"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

constexpr std::size_t maxHostLength = 253;
constexpr std::size_t maxLabelLength = 63;

std::string trimmed(const std::string& text) {
    // Taken as unsigned char because the cctype functions are undefined for negative values, which
    // a plain char may hold for non-ASCII text.
    const auto notSpace = [](unsigned char c) { return std::isspace(c) == 0; };
    const auto first = std::find_if(text.begin(), text.end(), notSpace);
    // For text that is all blanks, first is the end and last the beginning, so the comparison
    // below yields an empty string.
    const auto last = std::find_if(text.rbegin(), text.rend(), notSpace).base();
    return first < last ? std::string(first, last) : std::string();
}

bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::vector<std::string> split(const std::string& text, char separator) {
    // Starts with one part and keeps empty ones: "a..b" gives "a", "" and "b", which is how the
    // callers notice doubled or trailing dots.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator) {
            parts.emplace_back();
        } else {
            parts.back() += c;
        }
    }
    return parts;
}

// Decides which rule a host is held to: "1.2.3" has only digits and dots, so it is refused as a
// bad address instead of being taken for a name.
bool looksNumeric(const std::string& host) {
    return std::all_of(host.begin(), host.end(),
                       [](unsigned char c) { return std::isdigit(c) || c == '.'; });
}

bool validDottedAddress(const std::string& host) {
    const std::vector<std::string> parts = split(host, '.');
    return parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](const std::string& p) {
               // The digit and length checks come first, so std::stoi never sees an empty part or
               // a number too big for an int.
               return allDigits(p) && p.size() <= 3 && std::stoi(p) <= 255;
           });
}

bool validLabel(const std::string& label) {
    return !label.empty() && label.size() <= maxLabelLength && label.front() != '-' &&
           label.back() != '-' && std::all_of(label.begin(), label.end(), [](unsigned char c) {
               return std::isalnum(c) || c == '-';
           });
}

bool validHostName(const std::string& host) {
    const std::vector<std::string> labels = split(host, '.');
    return host.size() <= maxHostLength && std::all_of(labels.begin(), labels.end(), validLabel);
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

std::optional<std::uint16_t> NetAddress::parsePort(const std::string& text, std::string& whyNot) {
    const std::string port = trimmed(text);
    // Five digits at most keeps std::stoi within range; "99999" gets this far and is refused by
    // the limit below.
    if (allDigits(port) && port.size() <= 5) {
        const int value = std::stoi(port);
        if (value >= 1 && value <= 65535) {
            return static_cast<std::uint16_t>(value);
        }
    }
    whyNot = "the port must be a number from 1 to 65535, not " + quoted(port);
    return std::nullopt;
}

std::optional<NetAddress> NetAddress::parse(const std::string& text, std::string& whyNot) {
    const std::string address = trimmed(text);
    if (address.empty()) {
        whyNot = "no address given";
        return std::nullopt;
    }
    // More than one colon or a leading bracket is caught before the split, which would otherwise
    // cut an IPv6 address at its first colon and complain about the port.
    if (std::count(address.begin(), address.end(), ':') > 1 || address.front() == '[') {
        whyNot = "IPv6 addresses are not supported: give an IPv4 address or a host name";
        return std::nullopt;
    }
    NetAddress result;
    const std::size_t colon = address.find(':');
    result.host = address.substr(0, colon);
    if (colon != std::string::npos) {
        // A colon promises a port, so "example.net:" is refused rather than given the default one.
        std::optional<std::uint16_t> port = parsePort(address.substr(colon + 1), whyNot);
        if (!port) {
            return std::nullopt;
        }
        result.port = *port;
    }
    if (result.host.empty()) {
        whyNot = "no address given before the port";
        return std::nullopt;
    }
    if (looksNumeric(result.host) ? !validDottedAddress(result.host)
                                  : !validHostName(result.host)) {
        whyNot = quoted(result.host) + (looksNumeric(result.host)
                                            ? " is not an IPv4 address (four numbers 0 to 255)"
                                            : " is not a valid host name");
        return std::nullopt;
    }
    return result;
}

std::string NetAddress::toString() const {
    return host + ":" + std::to_string(port);
}

std::vector<std::string> localAddresses() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return {};
    }
    std::vector<std::string> reachable;
    std::vector<std::string> loopback;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // An interface may have no address at all, so the null check must come before the family
        // is read.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET ||
            (entry->ifa_flags & IFF_UP) == 0) {
            continue;
        }
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) {
            continue;
        }
        auto& into = (entry->ifa_flags & IFF_LOOPBACK) != 0 ? loopback : reachable;
        // One address can turn up on several entries; it is listed once.
        if (std::find(into.begin(), into.end(), text) == into.end()) {
            into.emplace_back(text);
        }
    }
    freeifaddrs(list);
    reachable.insert(reachable.end(), loopback.begin(), loopback.end());
    return reachable;
}

std::optional<std::array<std::uint8_t, 4>> NetAddress::ipv4() const {
    std::array<std::uint8_t, 4> address{};
    in_addr numeric{};
    if (inet_pton(AF_INET, host.c_str(), &numeric) == 1) {
        std::memcpy(address.data(), &numeric, address.size());
        return address;
    }
    addrinfo wanted{};
    // Asking for IPv4 only is what allows the result to be read as a sockaddr_in below; the first
    // address found is the one used.
    wanted.ai_family = AF_INET;
    wanted.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &wanted, &found) != 0 || found == nullptr) {
        return std::nullopt;
    }
    const auto* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    std::memcpy(address.data(), &first->sin_addr, address.size());
    freeaddrinfo(found);
    return address;
}
