#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "net/RouterPortMapper.hpp"

namespace {

// Whether this process sees no network but a loopback: a namespace of its
// own, where a search for routers reaches nobody.
bool onlyLoopback() {
    ifaddrs* all = nullptr;
    if (getifaddrs(&all) != 0) {
        return false;
    }
    bool only = true;
    for (ifaddrs* at = all; at != nullptr; at = at->ifa_next) {
        only = only && (at->ifa_flags & IFF_LOOPBACK) != 0;
    }
    freeifaddrs(all);
    return only;
}

// The real NAT-PMP and UPnP code, run only where nothing leaves the
// machine: the test command starts this in an empty network namespace
// (tests/net/in-empty-network.sh). There no router answers, and the asking
// ends in time saying what to do.
TEST(RealRouter, NoRouterIsFoundWithinTheLimitAndThePlayerIsToldWhatToDo) {
    const char* marked = std::getenv("VESPERKIN_EMPTY_NETWORK");
    if (marked == nullptr || std::strcmp(marked, "1") != 0 || !onlyLoopback()) {
        GTEST_SKIP() << "runs only in an empty network namespace (in-empty-network.sh)";
    }
    RouterPortMapper mapper;
    std::string why;
    const auto started = std::chrono::steady_clock::now();
    const auto mapping = mapper.map(27960, std::chrono::milliseconds(2000), why);
    EXPECT_FALSE(mapping);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2500));
    EXPECT_EQ(why,
              "no router answered (NAT-PMP or UPnP); forward UDP port 27960 on the router by "
              "hand, or join through the lobby");
}

}  // namespace
