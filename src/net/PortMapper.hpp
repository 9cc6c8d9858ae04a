#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

// What asks the router in front of this machine to forward a UDP port to
// it. A seam: the game's asks the real router, tests give their own.
class PortMapper {
public:
    struct Mapping {
        // How it was asked: "NAT-PMP" or "UPnP".
        std::string how;
        // The router's outside address as it told it ("" when it did not),
        // and the port forwarded there.
        std::string outsideAddress;
        std::uint16_t outsidePort = 0;
        std::uint16_t insidePort = 0;
    };

    virtual ~PortMapper() = default;
    // Asks for outside UDP `port` to reach `port` here, taking at most about
    // `limit`; none with `why` when no router gave it.
    virtual std::optional<Mapping> map(std::uint16_t port, std::chrono::milliseconds limit,
                                       std::string& why) = 0;
    // Gives the mapping back, taking at most about `limit`.
    virtual void unmap(const Mapping& mapping, std::chrono::milliseconds limit) = 0;
};
