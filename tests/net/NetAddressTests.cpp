/*
 * Pins down which texts are taken as an address to join, and the exact words shown for those that
 * are not. Parsing gives an optional address and fills a reason when it fails, so the tables pair
 * each text with its result or its reason. A last test looks at the order of this machine's own
 * addresses.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/NetAddress.hpp"

namespace {

TEST(NetAddressParse, ReadsAddressesAndHostNamesWithOrWithoutPort) {
    struct Case {
        const char* text;
        const char* host;
        std::uint16_t port;
    };
    // Without a port the result is 27960, and spaces around the text are ignored. 1 and 65535 are
    // the ends of the allowed port range.
    for (const Case& c :
         {Case{"127.0.0.1", "127.0.0.1", 27960}, Case{" 127.0.0.2:27961 ", "127.0.0.2", 27961},
          Case{"localhost:1", "localhost", 1},
          Case{"game-box.example.net:65535", "game-box.example.net", 65535}}) {
        std::string whyNot;
        const std::optional<NetAddress> address = NetAddress::parse(c.text, whyNot);
        ASSERT_TRUE(address) << c.text << ": " << whyNot;
        EXPECT_EQ(address->host, c.host);
        EXPECT_EQ(address->port, c.port);
        std::string again;
        // What toString() writes must parse back to an equal address.
        EXPECT_EQ(NetAddress::parse(address->toString(), again), address);
    }
}

TEST(NetAddressParse, RefusesAnythingElseSayingWhy) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (const Case& c : {
             // 0 and 65536 lie just outside the port range, and 99999999999 does not fit in 32
             // bits, so it must not wrap round to a valid port. Text of only digits and dots is
             // judged as an IPv4 address: a lone 27960 is therefore not read as a port, nor
             // 127.0.0 as a host name. The colons of ::1 must not be taken for the start of a
             // port.
             Case{"", "no address given"},
             Case{"   ", "no address given"},
             Case{":27960", "no address given before the port"},
             Case{"127.0.0.1:", "the port must be a number from 1 to 65535, not \"\""},
             Case{"127.0.0.1:0", "the port must be a number from 1 to 65535, not \"0\""},
             Case{"127.0.0.1:65536", "the port must be a number from 1 to 65535, not \"65536\""},
             Case{"127.0.0.1:99999999999",
                  "the port must be a number from 1 to 65535, not \"99999999999\""},
             Case{"127.0.0.1:-5", "the port must be a number from 1 to 65535, not \"-5\""},
             Case{"127.0.0.1:27x", "the port must be a number from 1 to 65535, not \"27x\""},
             Case{"127.0.0.256", "\"127.0.0.256\" is not an IPv4 address (four numbers 0 to 255)"},
             Case{"127.0.0", "\"127.0.0\" is not an IPv4 address (four numbers 0 to 255)"},
             Case{"1.2.3.4.5", "\"1.2.3.4.5\" is not an IPv4 address (four numbers 0 to 255)"},
             Case{"27960", "\"27960\" is not an IPv4 address (four numbers 0 to 255)"},
             Case{"bad_host", "\"bad_host\" is not a valid host name"},
             Case{"-lead.example", "\"-lead.example\" is not a valid host name"},
             Case{"two..dots", "\"two..dots\" is not a valid host name"},
             Case{"::1", "IPv6 addresses are not supported: give an IPv4 address or a host name"},
             Case{"[::1]:27960",
                  "IPv6 addresses are not supported: give an IPv4 address or a host name"},
         }) {
        std::string whyNot;
        EXPECT_FALSE(NetAddress::parse(c.text, whyNot)) << c.text;
        // Compared word for word, so a reworded reason has to be changed here too.
        EXPECT_EQ(whyNot, c.says) << c.text;
    }
}

TEST(NetAddressLocal, ListsLoopbackLast) {
    const std::vector<std::string> addresses = localAddresses();
    ASSERT_FALSE(addresses.empty());
    bool loopbackSeen = false;
    for (const std::string& address : addresses) {
        // rfind with position 0 can match only at the start, so this asks whether the address
        // begins with 127.
        const bool loopback = address.rfind("127.", 0) == 0;
        EXPECT_FALSE(loopbackSeen && !loopback) << address << " after a loopback address";
        loopbackSeen = loopbackSeen || loopback;
    }
    EXPECT_TRUE(loopbackSeen);
}

}  // namespace
