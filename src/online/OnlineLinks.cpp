/*
 * Opens and wraps the links a session runs over. listen and connect turn a std::runtime_error from
 * EnetLink into a null pointer and a text in why, so a caller tests the pointer; another kind of
 * exception still passes through. lossy and slow take ownership of a link and hand back a shim
 * that holds it, with the caller's clock.
 */
#include "online/OnlineLinks.hpp"

#include <stdexcept>

#include "net/EnetLink.hpp"
#include "net/LinkShim.hpp"
#include "net/NetAddress.hpp"

namespace onlineLinks {

std::unique_ptr<EnetLink> listen(std::uint16_t port, const std::string& onlyAt,
                                 std::function<double()> secondsNow, std::string& why) {
    try {
        return EnetLink::listen(port, onlyAt, std::move(secondsNow));
    } catch (const std::runtime_error& error) {
        why = error.what();
        return nullptr;
    }
}

std::unique_ptr<Link> connect(const std::string& address, std::string& why) {
    // On a refused address the parser has written why itself.
    const std::optional<NetAddress> parsed = NetAddress::parse(address, why);
    if (!parsed) {
        return nullptr;
    }
    try {
        return EnetLink::connect(*parsed);
    } catch (const std::runtime_error& error) {
        why = error.what();
        return nullptr;
    }
}

std::unique_ptr<Link> lossy(std::unique_ptr<Link> link, std::uint32_t seed,
                            std::function<double()> secondsNow) {
    return std::make_unique<LinkShim>(std::move(link), LinkShim::Settings::lossy(120, 0.10, seed),
                                      std::move(secondsNow));
}

std::unique_ptr<Link> slow(std::unique_ptr<Link> link, double roundTripMs,
                           std::function<double()> secondsNow) {
    // The settings left alone here keep LinkShim's defaults.
    LinkShim::Settings settings;
    settings.roundTripMs = roundTripMs;
    return std::make_unique<LinkShim>(std::move(link), settings, std::move(secondsNow));
}

}  // namespace onlineLinks
