/*
 * Pins the datagram format between game and lobby: encode turns a Message variant into bytes, and
 * decode gives the message back or nothing. The tests go through fullMessages for round trips,
 * sizes and cuts, then change single bytes at fixed offsets and finally feed in pseudo-random
 * bytes. Decoding has to be strict, so a datagram that is accepted encodes to exactly the same
 * bytes again. A change to the layout moves the offsets in FieldsOutOfRangeAreDropped, and a new
 * message type belongs in fullMessages and, if it is a request, in the padding test.
 */
#include <gtest/gtest.h>

#include "lobby/LobbyMessage.hpp"

using namespace LobbyMessage;

namespace {

const LobbyEndpoint publicV4 = LobbyEndpoint::v4(203, 0, 113, 9, 41000);
const LobbyEndpoint localV4 = LobbyEndpoint::v4(192, 168, 1, 20, 27960);
// parse gives an optional that is dereferenced unchecked while the program starts, so the text has
// to stay a valid numeric address.
const LobbyEndpoint localV6 = *LobbyEndpoint::parse("fd00::20", 27960);

// One of each message, with as much in it as it may hold.
std::vector<Message> fullMessages() {
    // Four local addresses are the most a message carries, since a count of 5 is dropped below.
    // Mixing the families covers both address lengths within one list.
    const std::vector<LobbyEndpoint> locals{localV4, localV6, localV4, localV6};
    return {Register{"ABC234", locals, 0x0123456789abcdefull},
            Register{"", {}},
            Registered{"ABC234", publicV4},
            KeepAlive{"ABC234"},
            Leave{"ABC234"},
            Join{"XYZ789", locals},
            Peer{"XYZ789", Peer::Role::Guest, publicV4, locals},
            Peer{"XYZ789", Peer::Role::Host, localV6, {}},
            Refused{Refused::Reason::TooManyTries, "XYZ789"},
            Refused{Refused::Reason::Full, ""},
            Challenge{0xfedcba9876543210ull},
            RelayTicket{"ABC234", localV6, std::string(maxUsernameChars, 'u'),
                        std::string(maxPasswordChars, 'p')},
            RelayTicket{"ABC234", publicV4, "1700007200:ABC234", "T6KBSUErxLP5uf6kTgqZQ29y5/s="},
            Relayed{"ABC234", localV6},
            Relayed{"ABC234", publicV4}};
}

// Compares encoded bytes rather than messages, so Message needs no equality operator. The fields
// themselves are compared in AddressesKeepTheirFamilyBytesAndPort. The type printed on failure is
// the index in the variant.
TEST(LobbyMessage, EveryMessageDecodesAsEncoded) {
    for (const Message& message : fullMessages()) {
        const auto bytes = encode(message);
        ASSERT_LE(bytes.size(), maxDatagramBytes);
        const auto decoded = decode(bytes);
        ASSERT_TRUE(decoded) << "type " << message.index();
        EXPECT_EQ(encode(*decoded), bytes) << "type " << message.index();
    }
}

// Requests are filled up to exactly requestBytes, and no answer exceeds that size. An answer is
// thus never larger than the request that caused it, which RelayingLobby::send checks again on
// real exchanges.
TEST(LobbyMessage, RequestsArePaddedAndNoAnswerIsLonger) {
    for (const Message& message : fullMessages()) {
        const auto bytes = encode(message);
        const bool request =
            std::holds_alternative<Register>(message) ||
            std::holds_alternative<KeepAlive>(message) || std::holds_alternative<Leave>(message) ||
            std::holds_alternative<Join>(message) || std::holds_alternative<Relayed>(message);
        if (!request) {
            EXPECT_LE(bytes.size(), requestBytes) << "type " << message.index();
            continue;
        }
        EXPECT_EQ(bytes.size(), requestBytes) << "type " << message.index();
        auto dirty = bytes;
        // The last byte of a request is padding even with four local addresses in it. One that is
        // not zero makes the datagram invalid, which keeps a single encoding for each message.
        dirty.back() = 1;
        EXPECT_FALSE(decode(dirty)) << "type " << message.index() << " with its padding not zero";
    }
}

TEST(LobbyMessage, AddressesKeepTheirFamilyBytesAndPort) {
    const auto decoded = decode(encode(Peer{"XYZ789", Peer::Role::Host, publicV4, {localV6}}));
    ASSERT_TRUE(decoded);
    const auto& peer = std::get<Peer>(*decoded);
    EXPECT_EQ(peer.seenAs, publicV4);
    ASSERT_EQ(peer.locals.size(), 1u);
    EXPECT_EQ(peer.locals[0], localV6);
    EXPECT_EQ(peer.locals[0].toString(), "[fd00::20]:27960");
    EXPECT_EQ(peer.role, Peer::Role::Host);
}

TEST(LobbyMessage, EveryCutOfEveryMessageIsDropped) {
    for (const Message& message : fullMessages()) {
        const auto bytes = encode(message);
        // Starts with the empty datagram and ends one byte short of the whole. For a request the
        // longest cuts lose nothing but padding and still have to be dropped, because its length
        // is fixed.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            const std::vector<std::uint8_t> cut(bytes.begin(),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_FALSE(decode(cut)) << "type " << message.index() << " cut to " << size;
        }
        auto longer = bytes;
        longer.push_back(0);
        EXPECT_FALSE(decode(longer)) << "type " << message.index() << " with a byte more";
    }
}

TEST(LobbyMessage, ForeignHeadersAndOversizedAreDropped) {
    const auto good = encode(KeepAlive{"ABC234"});
    // Bytes 0 to 3 are the header: 'V', 'L', the protocol version and the message type. With the
    // type byte changed, the body of a KeepAlive must not pass as another message.
    for (std::size_t at : {0, 1, 2, 3}) {
        for (std::uint8_t value : {0, 8, 0xff}) {
            auto changed = good;
            changed[at] = value;
            EXPECT_FALSE(decode(changed)) << "byte " << at << " = " << int(value);
        }
    }
    std::vector<std::uint8_t> oversized = encode(Register{"", {}});
    // The header and fields stay whole here; only the length passes the limit, by one byte.
    oversized.resize(maxDatagramBytes + 1, 0);
    EXPECT_FALSE(decode(oversized));
}

// Bytes of fields out of range, for each type that has them; the rest of
// the message is whole.
TEST(LobbyMessage, FieldsOutOfRangeAreDropped) {
    const std::vector<LobbyEndpoint> one{localV4};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::size_t at;
        std::uint8_t value;
    };
    const auto reg = encode(Register{"ABC234", one});
    const auto join = encode(Join{"ABC234", one});
    const auto peer = encode(Peer{"ABC234", Peer::Role::Host, publicV4, {}});
    const auto refused = encode(Refused{Refused::Reason::NoSuchRoom, "ABC234"});
    const auto keep = encode(KeepAlive{"ABC234"});
    const auto leave = encode(Leave{"ABC234"});
    const auto registered = encode(Registered{"ABC234", publicV4});
    const auto ticket = encode(RelayTicket{"ABC234", publicV4, "1:ABC234", "pw"});
    const auto relayed = encode(Relayed{"ABC234", publicV4});
    // Offsets count from the start of the datagram. After the 4 header bytes comes the code, its
    // length at 4 and its characters at 5 to 10. A Register goes on with an 8-byte cookie at 11,
    // the address count at 19, then family at 20, IPv4 address at 21 and port at 25. A ticket has
    // its server at 11 to 17, the username length at 18, the 8 characters of "1:ABC234" at 19 to
    // 26, and the password length at 27.
    const Case cases[] = {
        {"register code length 5", reg, 4, 5},
        {"register code look-alike", reg, 5, 'O'},
        {"register code lower case", reg, 6, 'b'},
        {"register count 5", reg, 19, 5},
        {"register family 5", reg, 20, 5},
        {"register port 0", reg, 25, 0},
        {"join code length 0", join, 4, 0},
        {"join code NUL", join, 7, 0},
        {"join count 200", join, 11, 200},
        {"join family 0", join, 12, 0},
        {"keep-alive code length 0", keep, 4, 0},
        {"keep-alive code 1", keep, 9, '1'},
        {"leave code length 7", leave, 4, 7},
        {"registered family 6 cut", registered, 11, 6},
        {"peer role 0", peer, 11, 0},
        {"peer role 3", peer, 11, 3},
        {"refused reason 0", refused, 4, 0},
        {"refused reason 4", refused, 4, 4},
        {"ticket code length 0", ticket, 4, 0},
        {"ticket server family 5", ticket, 11, 5},
        {"ticket username length 0", ticket, 18, 0},
        {"ticket username length 65", ticket, 18, 65},
        {"ticket username space", ticket, 20, ' '},
        {"ticket username NUL", ticket, 19, 0},
        {"ticket password length 0", ticket, 27, 0},
        {"ticket password length 33", ticket, 27, 33},
        {"ticket password DEL", ticket, 28, 0x7f},
        {"relayed code look-alike", relayed, 5, 'I'},
        {"relayed family 0", relayed, 11, 0},
    };
    for (const Case& c : cases) {
        // The unchanged bytes have to decode first; otherwise a case could pass for a reason other
        // than its one changed byte.
        ASSERT_TRUE(decode(c.bytes)) << c.what << " before the change";
        auto changed = c.bytes;
        ASSERT_LT(c.at, changed.size()) << c.what;
        changed[c.at] = c.value;
        // Offset 25 occurs only in the port case. Port 27960 is 0x6D38, so clearing its first byte
        // alone would leave the valid port 56, and the second has to go as well.
        if (c.at == 25) {
            changed[26] = 0;
        }
        EXPECT_FALSE(decode(changed)) << c.what;
    }
}

TEST(LobbyMessage, RandomBytesNeverCrashTheDecoder) {
    // A fixed seed gives the same 20000 inputs on each run, so a failure can be repeated. The
    // unsigned arithmetic wraps at 32 bits, which is well defined.
    std::uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1664525u + 1013904223u;
        std::vector<std::uint8_t> bytes(state % 300);
        for (auto& b : bytes) {
            state = state * 1664525u + 1013904223u;
            // Takes the top byte because the low bits of such a generator repeat after short
            // periods.
            b = static_cast<std::uint8_t>(state >> 24);
        }
        // Often a real header, so that the fields are read.
        if (bytes.size() >= 4 && i % 2 == 0) {
            bytes[0] = 'V';
            bytes[1] = 'L';
            bytes[2] = protocolVersion;
            bytes[3] = static_cast<std::uint8_t>(1 + i % 10);
        }
        const auto decoded = decode(bytes);
        if (decoded) {
            // Random bytes may happen to form a valid message. That is no failure, as long as
            // encoding it gives the same bytes back.
            EXPECT_EQ(encode(*decoded), bytes);
        }
    }
}

}  // namespace
