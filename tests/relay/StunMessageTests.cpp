/*
 * Checks how StunMessage encodes, signs and decodes, against the numbers and samples of the STUN
 * standards, and what its decoder refuses. A test sets method, kind and transaction, adds
 * attributes, and encodes with or without a key; it then reads the bytes back with decode() or
 * checks the signature with integrityFits(). The transaction is set before addresses are added,
 * because IPv6 addresses are XORed with it; setTransaction() is the way to change it later.
 */
#include <gtest/gtest.h>

#include "relay/Md5.hpp"
#include "relay/StunMessage.hpp"

namespace {

using Method = StunMessage::Method;
using Kind = StunMessage::Kind;

// The signature expected in the first test covers the header and so depends on these twelve bytes.
const StunMessage::Transaction rfcTransaction{0x78, 0xad, 0x34, 0x33, 0xc6, 0xad,
                                              0x72, 0xc0, 0x29, 0xda, 0x41, 0x2e};

// The long-term key is the MD5 of "username:realm:password", here as the vector that encode() and
// integrityFits() take.
std::vector<std::uint8_t> keyOf(const std::string& text) {
    const Md5::Digest key = Md5::of(text);
    return {key.begin(), key.end()};
}

// RFC 5769's request with long-term credentials (section 2.4): the same
// attributes signed with the same key give the same MESSAGE-INTEGRITY.
TEST(StunMessage, SignsAsRfc5769sLongTermSample) {
    StunMessage request;
    request.method = Method::Binding;
    request.transaction = rfcTransaction;
    // Written as escaped bytes, so the result does not hang on the source file's encoding. It is
    // 18 bytes long and is padded to 20 in the message.
    const std::string username =
        "\xe3\x83\x9e\xe3\x83\x88\xe3\x83\xaa\xe3\x83\x83\xe3\x82\xaf\xe3\x82\xb9";
    // The signature covers the attributes as they lie in the message, so their order has to be the
    // sample's.
    request.addText(StunMessage::username, username);
    request.addText(StunMessage::nonce, "f//499k954d6OL34oL9FSTvy64sA");
    request.addText(StunMessage::realm, "example.org");
    const auto key = keyOf(username + ":example.org:TheMatrIX");
    const auto bytes = request.encode(key);
    const std::vector<std::uint8_t> integrity{0xf6, 0x70, 0x24, 0x65, 0x6d, 0xd6, 0x4a,
                                              0x3e, 0x02, 0xb8, 0xe0, 0x71, 0x2e, 0x85,
                                              0xc9, 0xa2, 0x8c, 0xa8, 0x96, 0x66};
    // A header of 20 bytes, then the attributes, each with a 4-byte head and padded to a multiple
    // of four: username 24, nonce 32, realm 16 and integrity 24, together 96 = 0x60.
    ASSERT_EQ(bytes.size(), 20u + 0x60);
    EXPECT_EQ(bytes[2], 0x00);
    EXPECT_EQ(bytes[3], 0x60);
    // The integrity attribute comes last, so its 20-byte HMAC is the end of the message.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 20, bytes.end()), integrity);
    EXPECT_TRUE(StunMessage::integrityFits(bytes, key));
}

TEST(StunMessage, IntegrityFitsNothingChangedAndNoOtherKey) {
    StunMessage request;
    request.method = Method::Allocate;
    request.transaction = rfcTransaction;
    // 17 is UDP's protocol number; the three bytes after it are reserved and zero.
    request.add(StunMessage::requestedTransport, {17, 0, 0, 0});
    request.addText(StunMessage::username, "1700007200:ABC234");
    const auto key = keyOf("1700007200:ABC234:vesperkin:secret");
    const auto bytes = request.encode(key);
    ASSERT_TRUE(StunMessage::integrityFits(bytes, key));
    EXPECT_FALSE(StunMessage::integrityFits(bytes, keyOf("1700007200:ABC234:vesperkin:other")));
    // Flips the lowest bit of each byte in turn, header and signature included. Every change has
    // to be caught by the decoder or by the signature.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto changed = bytes;
        changed[i] ^= 0x01;
        // The length is not signed as it stands (it counts the integrity
        // itself); decoding checks it.
        EXPECT_FALSE(StunMessage::decode(changed) && StunMessage::integrityFits(changed, key))
            << "byte " << i << " changed";
    }
    EXPECT_FALSE(StunMessage::integrityFits(request.encode(), key)) << "not signed";
}

// The header's type puts the class bits between the method's (RFC 8489 5).
TEST(StunMessage, TypesAreTheStandardsNumbers) {
    // Success sets 0x0100, Indication 0x0010 and Error both, so an Allocate error is 0x0003 +
    // 0x0110 = 0x0113.
    const struct {
        Method method;
        Kind kind;
        std::uint16_t type;
    } cases[] = {
        {Method::Binding, Kind::Request, 0x0001},
        {Method::Binding, Kind::Success, 0x0101},
        {Method::Allocate, Kind::Request, 0x0003},
        {Method::Allocate, Kind::Success, 0x0103},
        {Method::Allocate, Kind::Error, 0x0113},
        {Method::Refresh, Kind::Request, 0x0004},
        {Method::Send, Kind::Indication, 0x0016},
        {Method::Data, Kind::Indication, 0x0017},
        {Method::CreatePermission, Kind::Request, 0x0008},
        {Method::ChannelBind, Kind::Success, 0x0109},
    };
    for (const auto& c : cases) {
        StunMessage message;
        message.method = c.method;
        message.kind = c.kind;
        const auto bytes = message.encode();
        EXPECT_EQ(bytes[0] << 8 | bytes[1], c.type);
        const auto decoded = StunMessage::decode(bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->method, c.method);
        EXPECT_EQ(decoded->kind, c.kind);
    }
}

// RFC 5769's XOR-MAPPED-ADDRESS for 192.0.2.1:32853, and IPv6 both ways.
TEST(StunMessage, AddressesAreXoredAsTheStandardHasIt) {
    StunMessage message;
    message.transaction = rfcTransaction;
    message.addAddress(StunMessage::xorMappedAddress, LobbyEndpoint::v4(192, 0, 2, 1, 32853));
    // A zero byte, family 1 for IPv4, then port and address XORed with the magic cookie
    // 0x2112a442: port 0x8055 becomes 0xa147 and 192 (0xc0) becomes 0xe1.
    EXPECT_EQ(*message.find(StunMessage::xorMappedAddress),
              (std::vector<std::uint8_t>{0x00, 0x01, 0xa1, 0x47, 0xe1, 0x12, 0xa6, 0x43}));
    // An IPv6 address is XORed with the cookie followed by the transaction, an IPv4 address with
    // the cookie alone, so this one shows whether the transaction is used rightly.
    const LobbyEndpoint v6 = *LobbyEndpoint::parse("2001:db8:1234:5678:11:2233:4455:6677", 32853);
    message.addAddress(StunMessage::xorPeerAddress, v6);
    const auto decoded = StunMessage::decode(message.encode());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->address(StunMessage::xorMappedAddress),
              LobbyEndpoint::v4(192, 0, 2, 1, 32853));
    EXPECT_EQ(decoded->address(StunMessage::xorPeerAddress), v6);

    // A new transaction writes them anew and they still read the same.
    StunMessage::Transaction other{};
    other[0] = 9;
    // Assigning the field alone would leave the IPv6 bytes XORed with the old transaction, and
    // they would read back as another address.
    message.setTransaction(other);
    EXPECT_EQ(message.address(StunMessage::xorPeerAddress), v6);
    EXPECT_EQ(message.address(StunMessage::xorMappedAddress),
              LobbyEndpoint::v4(192, 0, 2, 1, 32853));
}

TEST(StunMessage, ErrorCodeGivesNumberAndPrintableReason) {
    StunMessage message;
    message.kind = Kind::Error;
    // Class 4 and number 1 make 4 * 100 + 1 = 401. The control byte 0x07 inside the reason has to
    // be left out of the text.
    message.add(StunMessage::errorCode, {0, 0, 4, 1, 'U', 'n', 'a', 0x07, 'u', 't', 'h'});
    EXPECT_EQ(message.error(), 401);
    EXPECT_EQ(message.errorReason(), "Unauth");
    message.attributes.clear();
    // The standard allows classes 3 to 6, so 901 is no error code and error() gives nothing.
    message.add(StunMessage::errorCode, {0, 0, 9, 1});
    EXPECT_FALSE(message.error()) << "class 9";
}

TEST(StunMessage, DecodeRefusesWhatIsCutForeignOrOversized) {
    StunMessage message;
    message.method = Method::Allocate;
    message.addText(StunMessage::realm, "vesperkin");
    // 36 bytes: the header's 20, the attribute's 4-byte head and the 9-byte realm padded to 12.
    // The cases below each spoil a copy of it or build a message past a limit.
    const auto good = message.encode();
    ASSERT_TRUE(StunMessage::decode(good));

    std::vector<std::vector<std::uint8_t>> bad;
    // One byte short of a header.
    bad.emplace_back(good.begin(), good.begin() + 19);
    // The header still announces 16 bytes of attributes, but 12 are left.
    bad.emplace_back(good.begin(), good.end() - 4);
    auto cookie = good;
    // Byte 4 is the first of the magic cookie.
    cookie[4] ^= 1;
    bad.push_back(cookie);
    auto channelData = good;
    // A STUN message has its two top bits clear; 01 there marks TURN's ChannelData.
    channelData[0] |= 0x40;
    bad.push_back(channelData);
    auto overrun = good;
    // Byte 23 is the low byte of the first attribute's length, which now claims 255 bytes in a
    // message of 36.
    overrun[23] = 0xff;
    bad.push_back(overrun);
    auto longer = good;
    // Four bytes more than the header's length accounts for.
    longer.insert(longer.end(), 4, 0);
    bad.push_back(longer);
    StunMessage many;
    // The <= adds one attribute more than the limit. They are empty, which keeps the message small
    // for its count.
    for (std::size_t i = 0; i <= StunMessage::maxAttributes; ++i) {
        many.add(0x8000, {});
    }
    bad.push_back(many.encode());
    StunMessage huge;
    // The data alone fills the limit, so the headers take the message over it.
    huge.add(StunMessage::data, std::vector<std::uint8_t>(StunMessage::maxBytes, 0));
    bad.push_back(huge.encode());
    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(StunMessage::decode(bad[i])) << "case " << i;
    }
}

}  // namespace
