/*
 * Sends and receives datagrams over one bound UDP socket, IPv4 or IPv6 according to the listen
 * address. The constructor opens and binds the socket and reads back the address it got; receive()
 * and send() then translate between the system's socket addresses and LobbyEndpoint through
 * fromSockaddr() and toSockaddr(). IPv4 peers of an IPv6 socket appear as plain IPv4 endpoints
 * outside this class, so the mapped form stays inside those two functions.
 */
#include "lobby/UdpSocket.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace {

// Longer than any lobby datagram, so that one too long shows as such.
constexpr std::size_t receiveBuffer = 2048;

// The first 12 bytes of an IPv4-mapped IPv6 address (::ffff:a.b.c.d); the IPv4 address fills the
// last four.
const std::uint8_t mappedPrefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};

LobbyEndpoint fromSockaddr(const sockaddr_storage& address) {
    LobbyEndpoint endpoint;
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        std::memcpy(endpoint.address.data(), &v4.sin_addr, 4);
        endpoint.port = ntohs(v4.sin_port);
        return endpoint;
    }
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    endpoint.port = ntohs(v6.sin6_port);
    if (std::memcmp(&v6.sin6_addr, mappedPrefix, sizeof mappedPrefix) == 0) {
        std::memcpy(endpoint.address.data(),
                    reinterpret_cast<const std::uint8_t*>(&v6.sin6_addr) + 12, 4);
        return endpoint;
    }
    endpoint.family = LobbyEndpoint::Family::V6;
    std::memcpy(endpoint.address.data(), &v6.sin6_addr, 16);
    return endpoint;
}

// IPv4 through an IPv6 socket goes as a mapped address.
socklen_t toSockaddr(const LobbyEndpoint& endpoint, bool v6Socket, sockaddr_storage& address) {
    std::memset(&address, 0, sizeof address);
    if (!v6Socket) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_port = htons(endpoint.port);
        std::memcpy(&v4.sin_addr, endpoint.address.data(), 4);
        return sizeof v4;
    }
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(endpoint.port);
    auto* bytes = reinterpret_cast<std::uint8_t*>(&v6.sin6_addr);
    if (endpoint.family == LobbyEndpoint::Family::V4) {
        std::memcpy(bytes, mappedPrefix, sizeof mappedPrefix);
        std::memcpy(bytes + 12, endpoint.address.data(), 4);
    } else {
        std::memcpy(bytes, endpoint.address.data(), 16);
    }
    return sizeof v6;
}

// Reads errno, so it must be called right after the call that failed, before another one can
// change it.
std::runtime_error failure(const std::string& what, const LobbyEndpoint& where) {
    return std::runtime_error("cannot " + what + " " + where.toString() + ": " +
                              std::strerror(errno));
}

}  // namespace

UdpSocket::UdpSocket(const std::string& address, std::uint16_t port) {
    const std::optional<LobbyEndpoint> endpoint = LobbyEndpoint::parse(address, port);
    if (!endpoint) {
        throw std::runtime_error("listen address \"" + address +
                                 "\" is not a numeric IPv4 or IPv6 address");
    }
    v6_ = endpoint->family == LobbyEndpoint::Family::V6;
    fd_ = socket(v6_ ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        throw failure("open a socket for", *endpoint);
    }
    // The default of this option differs between systems; turning it off lets a socket bound to
    // "::" hear IPv4 as well.
    if (v6_) {
        const int off = 0;
        setsockopt(fd_, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    sockaddr_storage bound{};
    const socklen_t size = toSockaddr(*endpoint, v6_, bound);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&bound), size) != 0) {
        // The message is built before close(), which may overwrite errno. The destructor does not
        // run when a constructor throws, so the descriptor has to be closed here.
        const std::runtime_error error = failure("listen on", *endpoint);
        close(fd_);
        throw error;
    }
    // With port 0 the system picks the port at bind(), so the real one is known only by asking for
    // it afterwards.
    socklen_t length = sizeof bound;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&bound), &length);
    local_ = fromSockaddr(bound);
}

UdpSocket::~UdpSocket() {
    close(fd_);
}

std::optional<DatagramSocket::Datagram> UdpSocket::receive(LobbyTime wait) {
    pollfd ready{fd_, POLLIN, 0};
    // A timeout, an interrupting signal and an error all end as "no datagram", so a caller that
    // loops gets control back after a signal.
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) {
        return std::nullopt;
    }
    Datagram datagram;
    datagram.bytes.resize(receiveBuffer);
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    // MSG_TRUNC makes recvfrom() return the datagram's full length even when the buffer is
    // shorter: one of 3000 bytes gives size 3000 with 2048 bytes kept, which is how a caller can
    // tell that it was cut.
    const ssize_t got = recvfrom(fd_, datagram.bytes.data(), datagram.bytes.size(), MSG_TRUNC,
                                 reinterpret_cast<sockaddr*>(&from), &length);
    if (got < 0) {
        return std::nullopt;
    }
    datagram.size = static_cast<std::size_t>(got);
    datagram.bytes.resize(std::min(datagram.size, receiveBuffer));
    datagram.from = fromSockaddr(from);
    return datagram;
}

void UdpSocket::send(const LobbyEndpoint& to, const std::vector<std::uint8_t>& bytes) {
    sockaddr_storage address{};
    const socklen_t size = toSockaddr(to, v6_, address);
    // A datagram that cannot go is as one lost on the way: the other side asks again.
    sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&address), size);
}
