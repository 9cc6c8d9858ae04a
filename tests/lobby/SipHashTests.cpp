#include <gtest/gtest.h>

#include "lobby/SipHash.hpp"

namespace {

// The reference's vectors: key 00 01 .. 0f, messages 00 01 .. of each length.
TEST(SipHash, GivesTheReferenceValues) {
    SipHash::Key key;
    std::uint8_t message[16];
    for (std::uint8_t i = 0; i < 16; ++i) {
        key[i] = i;
        message[i] = i;
    }
    EXPECT_EQ(SipHash::of(key, message, 0), 0x726fdb47dd0e0e31ull);
    EXPECT_EQ(SipHash::of(key, message, 15), 0xa129ca6149be45e5ull);
    EXPECT_EQ(SipHash::of(key, message, 8), 0x93f5f5799a932462ull);
}

}  // namespace
