#pragma once

#include <string>

#include "lobby/DatagramSocket.hpp"

// A UDP socket bound to a numeric address ("0.0.0.0", "::", "127.0.0.1",
// "::1") and port; "::" takes IPv4 too. Port 0 takes a free one, which
// local() tells.
class UdpSocket : public DatagramSocket {
public:
    // Throws std::runtime_error saying which address and why.
    UdpSocket(const std::string& address, std::uint16_t port);
    ~UdpSocket() override;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    std::optional<Datagram> receive(LobbyTime wait) override;
    void send(const LobbyEndpoint& to, const std::vector<std::uint8_t>& bytes) override;

    LobbyEndpoint local() const { return local_; }
    // For waiting on several sockets at once (poll).
    int descriptor() const { return fd_; }

private:
    int fd_ = -1;
    bool v6_ = false;
    LobbyEndpoint local_;
};
