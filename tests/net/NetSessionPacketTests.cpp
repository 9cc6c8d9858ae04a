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
// other end of a MemoryLink, which sends whatever a test likes.
class HostAgainstRawGuest : public ::testing::Test {
protected:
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
        host->sendLocalInput(0, InputRecord{});
        received();
    }

    void send(const nm::Message& message, Link::Channel channel = Link::Channel::Control) {
        guest->send(channel, nm::encode(message));
    }
    std::vector<nm::Message> received() {
        std::vector<nm::Message> messages;
        for (const Link::Event& event : guest->poll()) {
            if (event.type == Link::Event::Type::Received) {
                messages.push_back(*nm::decode(event.bytes));
            }
        }
        return messages;
    }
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
    std::uint32_t firstFrame() const { return static_cast<std::uint32_t>(delay); }

    static constexpr std::uint32_t matchFrames = 600;
    double now = 0;
    std::unique_ptr<Link> guest;
    std::unique_ptr<NetSession> host;
    std::uint8_t match = 0;
    std::uint8_t delay = 0;
};

struct Spoilt {
    const char* name;
    std::function<Bytes(const HostAgainstRawGuest&)> packet;
};

// Each is dropped and counted, and the match goes on as if it never came.
TEST_F(HostAgainstRawGuest, BadPacketsAreDroppedAndCounted) {
    const std::vector<std::pair<const char*, Bytes>> bad = [this] {
        nm::Inputs wrongMatch = inputs(firstFrame(), 1);
        wrongMatch.match = static_cast<std::uint8_t>(match + 1);
        nm::Inputs gap = inputs(firstFrame() + 1, 1);
        // This side sent frames up to 2 * delay: the other cannot have read far past that.
        nm::Inputs ahead = inputs(firstFrame(), 2 * delay + 4);
        nm::Inputs farAhead = inputs(firstFrame(), 1);
        farAhead.first = matchFrames + 200;
        nm::Inputs ackOfUnsent = inputs(firstFrame(), 0);
        ackOfUnsent.ack = firstFrame() + 50;
        nm::Inputs belowDelay = inputs(0, 2);
        std::vector<std::uint8_t> oversized = nm::encode(inputs(firstFrame(), 3));
        oversized.resize(nm::maxPacketBytes + 10);
        return std::vector<std::pair<const char*, Bytes>>{
            {"garbage", Bytes{1, 2, 3, 4, 5}},
            {"oversized", oversized},
            {"inputs of another match", nm::encode(wrongMatch)},
            {"inputs after a gap", nm::encode(gap)},
            {"inputs ahead of what this side sent", nm::encode(ahead)},
            {"inputs far ahead", nm::encode(farAhead)},
            {"acknowledging records never sent", nm::encode(ackOfUnsent)},
            {"inputs below the delay", nm::encode(belowDelay)},
            {"a second hello", nm::encode(nm::Hello{"1.0.0", "Cedar"})},
            {"accepting another match",
             nm::encode(nm::StartAccept{static_cast<std::uint8_t>(match + 7)})},
            {"a checksum off the interval", nm::encode(nm::Checksum{match, 61, 0})},
            {"a checksum past the end", nm::encode(nm::Checksum{match, matchFrames + 60, 0})},
            {"a pong never pinged", nm::encode(nm::Pong{0xfffffff0u})},
        };
    }();
    for (const auto& [name, bytes] : bad) {
        const std::uint64_t before = host->stats().packetsDropped;
        guest->send(Link::Channel::Inputs, bytes);
        host->update();
        EXPECT_EQ(host->stats().packetsDropped, before + 1) << name;
        EXPECT_EQ(host->phase(), Phase::Playing) << name;
        EXPECT_FALSE(host->frameReady(firstFrame())) << name;
    }
    send(inputs(firstFrame(), 2), Link::Channel::Inputs);
    host->update();
    ASSERT_TRUE(host->frameReady(firstFrame()));
    EXPECT_EQ(host->remoteRecord(firstFrame() + 1).held, firstFrame() + 1);
}

// A copy of an old packet brings nothing: dropped and counted. One that
// says something else about a frame already here is forged: the record
// stays as it first came.
TEST_F(HostAgainstRawGuest, ReplayedAndForgedPacketsChangeNothing) {
    const Bytes first = nm::encode(inputs(firstFrame(), 3));
    guest->send(Link::Channel::Inputs, first);
    host->update();
    const std::uint64_t before = host->stats().packetsDropped;
    guest->send(Link::Channel::Inputs, first);
    host->update();
    EXPECT_EQ(host->stats().packetsDropped, before + 1);

    nm::Inputs forged = inputs(firstFrame(), 4);
    forged.records[1].held = 999;
    send(forged, Link::Channel::Inputs);
    host->update();
    EXPECT_EQ(host->stats().packetsDropped, before + 2);
    EXPECT_EQ(host->remoteRecord(firstFrame() + 1).held, firstFrame() + 1);
    EXPECT_FALSE(host->frameReady(firstFrame() + 3));
}

// A checksum one side sent for a frame the other never reported (its match
// ended first) stays with its match: in the next match the same frame is
// compared with that match's checksums alone.
TEST_F(HostAgainstRawGuest, ChecksumsOfAMatchAreNotComparedInTheNext) {
    struct Case {
        const char* whose;
        bool hostsOwn;
    };
    for (const Case& c : {Case{"the other side's", false}, Case{"this side's", true}}) {
        SCOPED_TRACE(c.whose);
        constexpr std::uint32_t frame = 60;
        if (c.hostsOwn) {
            host->reportChecksum(frame, 111);
        } else {
            send(nm::Checksum{match, frame, 111});
        }
        host->update();
        ASSERT_EQ(host->phase(), Phase::Playing);
        host->matchOver();
        host->startMatch("Cloister", 5, 2, matchFrames);
        const std::uint8_t next = static_cast<std::uint8_t>(match + 1);
        send(nm::StartAccept{next});
        host->update();
        ASSERT_EQ(host->phase(), Phase::Playing);
        ASSERT_TRUE(host->takeMatchStart());
        match = next;
        received();

        const std::uint64_t dropped = host->stats().packetsDropped;
        send(nm::Checksum{match, frame, 222});
        host->update();
        host->reportChecksum(frame, 222);
        host->update();
        EXPECT_EQ(host->phase(), Phase::Playing) << host->endMessage();
        EXPECT_EQ(host->stats().packetsDropped, dropped);
        for (const nm::Message& message : received()) {
            EXPECT_FALSE(std::holds_alternative<nm::Bye>(message));
        }
    }
}

}  // namespace
