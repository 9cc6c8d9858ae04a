/*
 * Forwards a UDP port by asking over NAT-PMP first and, when that grants nothing, over UPnP. map()
 * splits its time limit between the two, and keeps the UPnP control point it found in igd_,
 * because unmap() needs the same one to delete the mapping. The text in Mapping::how selects the
 * protocol for giving back, so natPmp() and unmap() must agree on its spelling.
 */
#include "net/RouterPortMapper.hpp"

#include <arpa/inet.h>
#include <miniupnpc/miniupnpc.h>
#include <miniupnpc/upnpcommands.h>
#include <natpmp.h>
#include <sys/select.h>

#include <algorithm>
#include <string>

RouterPortMapper::RouterPortMapper() = default;
RouterPortMapper::~RouterPortMapper() = default;

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the NAT-PMP answer until `end`; the library resends meanwhile.
bool natPmpAnswer(natpmp_t& natpmp, natpmpresp_t& response, Clock::time_point end) {
    while (Clock::now() < end) {
        // select() overwrites the set and may change the timeout, so both are built anew on each
        // pass.
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(natpmp.s, &ready);
        timeval wait{};
        getnatpmprequesttimeout(&natpmp, &wait);
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(end - Clock::now());
        // The library's next resend may be due after the deadline, so the shorter wait wins: with
        // 250 ms to the resend and 100 ms left, tv_sec becomes 0 and tv_usec 100000.
        if (left.count() < wait.tv_sec * 1000000 + wait.tv_usec) {
            wait.tv_sec = static_cast<time_t>(left.count() / 1000000);
            wait.tv_usec = static_cast<suseconds_t>(left.count() % 1000000);
        }
        // The result of select() is not needed: after a timeout the read below finds nothing,
        // resends if that is due and returns NATPMP_TRYAGAIN, which keeps the loop going.
        select(natpmp.s + 1, &ready, nullptr, nullptr, &wait);
        const int got = readnatpmpresponseorretry(&natpmp, &response);
        if (got != NATPMP_TRYAGAIN) {
            return got >= 0;
        }
    }
    return false;
}

// Asks for `port` inside (and the same outside), or gives it back with
// lifetime 0.
std::optional<PortMapper::Mapping> natPmp(std::uint16_t port, std::uint32_t lifetime,
                                          Clock::time_point end) {
    natpmp_t natpmp;
    if (initnatpmp(&natpmp, 0, 0) != 0) {
        return std::nullopt;
    }
    // An outside port of 0 stands for "not granted" until the router's answer fills it in.
    PortMapper::Mapping mapping{"NAT-PMP", "", 0, port};
    natpmpresp_t response{};
    // The outside address is a bonus: without it the text stays empty and the port is still asked
    // for. Both requests share `end`, so time spent waiting here is lost to the second.
    if (sendpublicaddressrequest(&natpmp) >= 0 && natPmpAnswer(natpmp, response, end) &&
        response.type == NATPMP_RESPTYPE_PUBLICADDRESS) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &response.pnu.publicaddress.addr, text, sizeof text);
        mapping.outsideAddress = text;
    }
    if (sendnewportmappingrequest(&natpmp, NATPMP_PROTOCOL_UDP, port, port, lifetime) >= 0 &&
        natPmpAnswer(natpmp, response, end) && response.type == NATPMP_RESPTYPE_UDPPORTMAPPING) {
        mapping.outsidePort = response.pnu.newportmapping.mappedpublicport;
    }
    closenatpmp(&natpmp);
    // Port 0 is a failure only when asking. With lifetime 0 a mapping is returned whatever the
    // router answered, and unmap() ignores it.
    if (mapping.outsidePort == 0 && lifetime != 0) {
        return std::nullopt;
    }
    return mapping;
}

}  // namespace

// The router's UPnP control point, found by a search on the local network.
struct RouterPortMapper::Igd {
    UPNPUrls urls{};
    IGDdatas data{};
    char lanAddress[64] = {};
    bool found = false;

    explicit Igd(std::chrono::milliseconds search) {
        int error = 0;
        UPNPDev* devices = upnpDiscover(static_cast<int>(search.count()), nullptr, nullptr,
                                        UPNP_LOCAL_PORT_ANY, 0, 2, &error);
        if (devices == nullptr) {
            return;
        }
#if MINIUPNPC_API_VERSION >= 18
        char wanAddress[64] = {};
        // Only result 1, a connected gateway, counts as found. The call also fills lanAddress with
        // this machine's own address, which the forwarding later points to.
        found = UPNP_GetValidIGD(devices, &urls, &data, lanAddress, sizeof lanAddress, wanAddress,
                                 sizeof wanAddress) == 1;
#else
        found = UPNP_GetValidIGD(devices, &urls, &data, lanAddress, sizeof lanAddress) == 1;
#endif
        // The list can go now, since urls and data hold their own copies of what the control calls
        // need.
        freeUPNPDevlist(devices);
    }
    ~Igd() {
        if (found) {
            FreeUPNPUrls(&urls);
        }
    }
    Igd(const Igd&) = delete;
    Igd& operator=(const Igd&) = delete;
};

namespace {

// Needs a finished search in `igd`. Each failure fills `why` with a text for the player, and
// success leaves it untouched.
std::optional<PortMapper::Mapping> upnp(RouterPortMapper::Igd& igd, std::uint16_t port,
                                        std::string& why) {
    if (!igd.found) {
        why = "no router answered (NAT-PMP or UPnP); forward UDP port " + std::to_string(port) +
              " on the router by hand, or join through the lobby";
        return std::nullopt;
    }
    const std::string text = std::to_string(port);
    const std::string lease = std::to_string(RouterPortMapper::leaseSeconds);
    int result = UPNP_AddPortMapping(igd.urls.controlURL, igd.data.first.servicetype, text.c_str(),
                                     text.c_str(), igd.lanAddress, "Vesperkin", "UDP", nullptr,
                                     lease.c_str());
    // 725: OnlyPermanentLeasesSupported. Given back when hosting ends.
    if (result == 725) {
        // The same request with lease "0", which means no expiry, so this mapping stays on the
        // router until unmap() deletes it.
        result =
            UPNP_AddPortMapping(igd.urls.controlURL, igd.data.first.servicetype, text.c_str(),
                                text.c_str(), igd.lanAddress, "Vesperkin", "UDP", nullptr, "0");
    }
    if (result != UPNPCOMMAND_SUCCESS) {
        why = "the router refused to forward UDP port " + text + " (UPnP error " +
              std::to_string(result) + ")";
        return std::nullopt;
    }
    // A failed address query leaves this empty and does not undo the mapping, which is already in
    // place.
    char outside[40] = {};
    UPNP_GetExternalIPAddress(igd.urls.controlURL, igd.data.first.servicetype, outside);
    return PortMapper::Mapping{"UPnP", outside, port, port};
}

}  // namespace

std::optional<PortMapper::Mapping> RouterPortMapper::map(std::uint16_t port,
                                                         std::chrono::milliseconds limit,
                                                         std::string& why) {
    const Clock::time_point start = Clock::now();
    // NAT-PMP answers in a few milliseconds where it is spoken.
    if (auto mapping = natPmp(port, leaseSeconds, start + limit / 4)) {
        return mapping;
    }
    // With a limit of 2000 ms, NAT-PMP may use 500; of the 1500 then left the search gets 1125,
    // leaving about 375 for the control calls. The 100 ms floor keeps the search time positive
    // when little or nothing is left.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(start + limit - Clock::now());
    // The search takes its whole time; the control calls after it little.
    igd_ = std::make_unique<Igd>(std::max(left * 3 / 4, std::chrono::milliseconds(100)));
    return upnp(*igd_, port, why);
}

void RouterPortMapper::unmap(const Mapping& mapping, std::chrono::milliseconds limit) {
    if (mapping.how == "NAT-PMP") {
        // NAT-PMP names a mapping by its inside port, and lifetime 0 asks the router to delete it.
        natPmp(mapping.insidePort, 0, Clock::now() + limit);
        return;
    }
    // UPnP names a mapping by outside port and protocol, and the delete goes to the control point
    // that map() stored.
    if (igd_ && igd_->found) {
        const std::string text = std::to_string(mapping.outsidePort);
        UPNP_DeletePortMapping(igd_->urls.controlURL, igd_->data.first.servicetype, text.c_str(),
                               "UDP", nullptr);
    }
}
