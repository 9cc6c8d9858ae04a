#pragma once

#include <memory>

#include "net/PortMapper.hpp"

// The router asked through NAT-PMP (libnatpmp) first, which answers at once
// where it is spoken, then UPnP IGD (miniupnpc), whose search takes the rest
// of the time. Blocks for up to the limit: RouterPort runs it in a thread.
class RouterPortMapper : public PortMapper {
public:
    // How long the router keeps the mapping unless asked again: a session's
    // worth, so that one never given back ends on its own.
    static constexpr std::uint32_t leaseSeconds = 7200;

    RouterPortMapper();
    ~RouterPortMapper() override;

    std::optional<Mapping> map(std::uint16_t port, std::chrono::milliseconds limit,
                               std::string& why) override;
    void unmap(const Mapping& mapping, std::chrono::milliseconds limit) override;

    // The UPnP router found for map(), for unmap() to need no new search.
    struct Igd;

private:
    std::unique_ptr<Igd> igd_;
};
