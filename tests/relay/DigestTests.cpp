/*
 * Checks SHA-1, HMAC-SHA1, MD5 and Base64 against published test vectors. Each test walks a table
 * of inputs and expected texts; the digests pass through hex() first, so that both sides compare
 * as lowercase text. The bytes() overloads turn a repeated value or a text into the pointer and
 * length that Sha1 and Base64 take, while Md5 is given its text directly. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lobby/Base64.hpp"
#include "lobby/Sha1.hpp"
#include "relay/Md5.hpp"

namespace {

// Takes whatever iterates as bytes, so the Sha1 and Md5 results share it although their lengths
// differ.
template <typename Digest>
std::string hex(const Digest& digest) {
    std::string text;
    for (const std::uint8_t byte : digest) {
        // Two digits and the terminating zero. The 02 in the format keeps a leading zero: 0x0b
        // gives "0b", not "b".
        char two[3];
        std::snprintf(two, sizeof two, "%02x", byte);
        text += two;
    }
    return text;
}

std::vector<std::uint8_t> bytes(std::size_t count, std::uint8_t value) {
    return std::vector<std::uint8_t>(count, value);
}

// Copies the characters without a terminator, so an empty text gives an empty vector and a length
// of 0.
std::vector<std::uint8_t> bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// FIPS 180's examples, and lengths on both sides of a block's padding.
TEST(Sha1, GivesTheStandardsValues) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    // The 56-character text needs 56 + 1 + 8 = 65 bytes with its padding, one more than a 64-byte
    // block, so the padding spills into a second block.
    for (const auto& c : cases) {
        const auto in = bytes(c.text);
        EXPECT_EQ(hex(Sha1::of(in.data(), in.size())), c.digest) << c.text.size() << " bytes";
    }
}

// RFC 2202's test cases for HMAC-SHA1, keys longer than a block among them.
TEST(Sha1, HmacGivesRfc2202sValues) {
    std::vector<std::uint8_t> counting;
    // The key of the fourth case: the 25 bytes 0x01 to 0x19.
    for (std::uint8_t i = 1; i <= 25; ++i) {
        counting.push_back(i);
    }
    const struct {
        std::vector<std::uint8_t> key;
        std::vector<std::uint8_t> data;
        const char* mac;
    } cases[] = {
        {bytes(20, 0x0b), bytes("Hi There"), "b617318655057264e28bc0b6fb378c8ef146be00"},
        {bytes("Jefe"), bytes("what do ya want for nothing?"),
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {bytes(20, 0xaa), bytes(50, 0xdd), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {counting, bytes(50, 0xcd), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {bytes(20, 0x0c), bytes("Test With Truncation"),
         "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {bytes(80, 0xaa), bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {bytes(80, 0xaa),
         bytes("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    int number = 1;
    for (const auto& c : cases) {
        // The 80-byte keys are longer than SHA-1's 64-byte block, so HMAC first hashes them down
        // to 20 bytes.
        EXPECT_EQ(hex(Sha1::hmac(c.key.data(), c.key.size(), c.data.data(), c.data.size())), c.mac)
            << "case " << number;
        ++number;
    }
}

// RFC 1321's test suite.
TEST(Md5, GivesRfc1321sValues) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex(Md5::of(c.text)), c.digest) << c.text;
    }
}

// RFC 4648's test vectors.
TEST(Base64, GivesRfc4648sValues) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    // Three bytes become four characters. One byte left over gives two characters and "==", two
    // give three and "=": "foob" is "Zm9v" for "foo", then "Yg==" for "b".
    for (const auto& c : cases) {
        const auto in = bytes(c.text);
        EXPECT_EQ(Base64::encode(in.data(), in.size()), c.encoded) << c.text;
    }
}

}  // namespace
