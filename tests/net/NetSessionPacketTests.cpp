/*
 * Brings a host NetSession into a running match with hand-made guest packets, then checks which
 * packets it drops, which it hands on and what it counts. The fixture holds both ends: a test
 * sends through the raw guest end, and the host takes the packet in at its next update(). Results
 * are read from the host's stats and phase, and from the list the match's handler fills. Time
 * stands still unless a test moves it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/MemoryLink.hpp"
#include "net/NetMessage.hpp"
#include "net/NetSession.hpp"

namespace {

namespace nm = NetMessage;
using Bytes = std::vector<std::uint8_t>;
using Phase = NetSession::Phase;

// A host session in a match against a guest played by hand through the
// other end of a MemoryLink, which sends whatever a test likes. The match's
// own packets (the first byte 0xb1 here) go to the test's handler.
class HostAgainstRawGuest : public ::testing::Test {
protected:
    // The order is the handshake's own: the hello brings the host to the lobby, startMatch() sends
    // a Start, and the accept must carry that Start's match number before the host plays.
    void SetUp() override {
        auto [hostEnd, guestEnd] = MemoryLink::pair();
        guest = std::move(guestEnd);
        host = std::make_unique<NetSession>(NetSession::Role::Host,
                                            NetSession::Identity{"1.0.0", "Ash", {}},
                                            std::move(hostEnd), [this] { return now; });
        send(nm::Hello{"1.0.0", "Birch"});
        host->update();
        ASSERT_EQ(host->phase(), Phase::Lobby);
        host->startMatch("Cloister", 5, 1, matchFrames);
        // The host picks the match number and the delay, so both are read from its Start. A match
        // still 0 afterwards means no Start came.
        for (const nm::Message& message : received()) {
            if (const auto* start = std::get_if<nm::Start>(&message)) {
                match = start->match;
                delay = start->delayFrames;
            }
        }
        ASSERT_NE(match, 0);
        send(nm::StartAccept{match});
        host->update();
        ASSERT_EQ(host->phase(), Phase::Playing);
        ASSERT_TRUE(host->takeMatchStart());
        // Returning true claims a packet for the match, false leaves it to the session. The empty
        // check must come first, as bytes[0] needs a byte to read.
        host->matchPackets = [this](const Bytes& bytes) {
            if (bytes.empty() || bytes[0] != matchMark) {
                return false;
            }
            matchPackets.push_back(bytes);
            return true;
        };
        // Empties the guest's end, so a test finds only what the host sends from here on.
        received();
    }

    void send(const nm::Message& message, Link::Channel channel = Link::Channel::Control) {
        guest->send(channel, nm::encode(message));
    }
    // For the session's own messages only: the decoded result is dereferenced unchecked, so a test
    // that expects match packets polls the guest's end itself.
    std::vector<nm::Message> received() {
        std::vector<nm::Message> messages;
        for (const Link::Event& event : guest->poll()) {
            if (event.type == Link::Event::Type::Received) {
                messages.push_back(*nm::decode(event.bytes));
            }
        }
        return messages;
    }
    // Each record holds its own frame number as its buttons: first 2 and count 3 give 2, 3 and 4.
    nm::Inputs inputs(std::uint32_t first, std::uint32_t count) const {
        nm::Inputs message;
        message.match = match;
        message.ack = delay;
        message.first = first;
        for (std::uint32_t i = 0; i < count; ++i) {
            InputRecord record;
            record.held = static_cast<std::uint16_t>(first + i);
            message.records.push_back(record);
        }
        return message;
    }

    static constexpr std::uint8_t matchMark = 0xb1;
    std::vector<Bytes> matchPackets;
    static constexpr std::uint32_t matchFrames = 600;
    double now = 0;
    std::unique_ptr<Link> guest;
    // Declared after the clock value and the packet list, so it is destroyed before them; its
    // clock and its handler both reach into this fixture.
    std::unique_ptr<NetSession> host;
    std::uint8_t match = 0;
    std::uint8_t delay = 0;
};

struct Spoilt {
    const char* name;
    std::function<Bytes(const HostAgainstRawGuest&)> packet;
};

// Each is dropped and counted, and the match goes on as if it never came;
// the match's own packets are handed on, heard, and not the session's to drop.
TEST_F(HostAgainstRawGuest, BadPacketsAreDroppedAndCounted) {
    // Built inside the test because the match number and the delay are known only once SetUp has
    // run.
    const std::vector<std::pair<const char*, Bytes>> bad = [this] {
        std::vector<std::uint8_t> oversized = nm::encode(inputs(delay, 3));
        // Zero bytes stretch an encoded message to 10 past the largest packet.
        oversized.resize(nm::maxPacketBytes + 10);
        return std::vector<std::pair<const char*, Bytes>>{
            {"garbage", Bytes{1, 2, 3, 4, 5}},
            {"oversized", oversized},
            // The match's own packets say those now.
            {"inputs of the session's own", nm::encode(inputs(delay, 2))},
            {"a checksum of the session's own", nm::encode(nm::Checksum{match, 60, 0})},
            {"a second hello", nm::encode(nm::Hello{"1.0.0", "Cedar"})},
            {"accepting another match",
             nm::encode(nm::StartAccept{static_cast<std::uint8_t>(match + 7)})},
            {"a pong never pinged", nm::encode(nm::Pong{0xfffffff0u})},
        };
    }();
    for (const auto& [name, bytes] : bad) {
        // Read anew for each packet, so every one must add exactly one drop by itself.
        const std::uint64_t before = host->stats().packetsDropped;
        guest->send(Link::Channel::Inputs, bytes);
        host->update();
        EXPECT_EQ(host->stats().packetsDropped, before + 1) << name;
        EXPECT_EQ(host->phase(), Phase::Playing) << name;
    }
    EXPECT_TRUE(matchPackets.empty());

    const std::uint64_t dropped = host->stats().packetsDropped;
    const std::uint64_t received = host->stats().bytesReceived;
    // Ten seconds pass unheard, short of the 15 that end a session. If the match's packet did not
    // count as a sign of life, the silence would read 10 here and not under 1.
    now += 10;
    guest->send(Link::Channel::Inputs, Bytes{matchMark, 1, 2});
    host->update();
    ASSERT_EQ(matchPackets.size(), 1u);
    EXPECT_EQ(matchPackets[0], (Bytes{matchMark, 1, 2}));
    EXPECT_EQ(host->stats().packetsDropped, dropped);
    EXPECT_EQ(host->stats().bytesReceived, received + 3);
    EXPECT_LT(host->secondsSilent(), 1) << "a match's packet is heard";
}

// What the match sends through the session goes out as given and is counted.
TEST_F(HostAgainstRawGuest, TheMatchSendsThroughTheSession) {
    const std::uint64_t before = host->stats().bytesSent;
    host->matchLink().send(Link::Channel::Inputs, Bytes{matchMark, 9});
    EXPECT_EQ(host->stats().bytesSent, before + 2);
    // Kept as raw bytes, since these are the match's and not a NetMessage. SetUp emptied the link
    // and no update() runs in between, so this one packet is all there is.
    std::vector<Bytes> raw;
    for (const Link::Event& event : guest->poll()) {
        if (event.type == Link::Event::Type::Received) {
            raw.push_back(event.bytes);
        }
    }
    EXPECT_EQ(raw, (std::vector<Bytes>{Bytes{matchMark, 9}}));
}

}  // namespace
