#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class EnetLink;
class Link;

// The links an online session runs over: ENet's, and the shim that makes
// one as bad as a poor connection.
namespace onlineLinks {

// Listens on the port, callers' handshakes timed by the clock; null, with
// why set, when it cannot.
std::unique_ptr<EnetLink> listen(std::uint16_t port, const std::string& onlyAt,
                                 std::function<double()> secondsNow, std::string& why);
// Connects to ADDRESS[:PORT]; null, with why set, for an address that cannot be used.
std::unique_ptr<Link> connect(const std::string& address, std::string& why);
// The link behind a 120 ms round trip that loses 10% of the packets.
std::unique_ptr<Link> lossy(std::unique_ptr<Link> link, std::uint32_t seed,
                            std::function<double()> secondsNow);
// The link behind a round trip of `roundTripMs` (one such at each end),
// nothing lost.
std::unique_ptr<Link> slow(std::unique_ptr<Link> link, double roundTripMs,
                           std::function<double()> secondsNow);

}  // namespace onlineLinks
