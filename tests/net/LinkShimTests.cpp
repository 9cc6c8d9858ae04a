/*
 * Checks the shim that makes a link slow and lossy, and the in-memory link beneath it, without
 * sockets or real time. Numbered packets enter the shim at one end and are read from the bare link
 * at the other. The clock is a plain variable that the fixture moves by a sixtieth of a second per
 * step. Delays, losses and order can therefore be worked out from the packet numbers and the
 * recorded arrival times.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "net/LinkShim.hpp"
#include "net/MemoryLink.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Two bytes, low byte first, so numbers up to 65535 survive; the largest used here is 3000 * 3 - 1
// = 8999.
Bytes numbered(std::uint32_t n) {
    return {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8)};
}
std::uint32_t number(const Bytes& bytes) {
    return bytes[0] | bytes[1] << 8;
}

// 120 ms round trip, 10% loss: what goes in one end at 60 packets a second
// comes out of the other.
class LinkShimTest : public ::testing::Test {
protected:
    // Also called in mid-test to begin again with fresh links. It leaves now as it is.
    void SetUp() override {
        auto [near, farEnd] = MemoryLink::pair();
        shim = std::make_unique<LinkShim>(std::move(near), LinkShim::Settings::lossy(120, 0.10, 5),
                                          [this] { return now; });
        far = std::move(farEnd);
        // Each end begins with an event of its own that carries no packet. Taking it here keeps it
        // from run(), where number() would read two bytes that are not there.
        shim->poll();
        far->poll();
    }

    struct Arrival {
        Link::Channel channel;
        std::uint32_t number;
        double at;
    };
    std::vector<Arrival> run(int packets) {
        std::vector<Arrival> arrivals;
        // 60 further steps, one second, let packets still under way come out after the last send.
        for (int i = 0; i < packets + 60; ++i) {
            if (i < packets) {
                shim->send(Link::Channel::Inputs, numbered(static_cast<std::uint32_t>(i)));
                // Several at once: jitter must not reorder them.
                for (std::uint32_t k = 0; k < controlPerTick; ++k) {
                    shim->send(Link::Channel::Control,
                               numbered(static_cast<std::uint32_t>(i) * controlPerTick + k));
                }
            }
            // The clock moves between sending and polling: a packet sent at step i can be seen at
            // (i + 1) / 60 s at the earliest.
            now += 1.0 / 60;
            shim->poll();
            for (const Link::Event& event : far->poll()) {
                arrivals.push_back({event.channel, number(event.bytes), now});
            }
        }
        return arrivals;
    }

    static constexpr std::uint32_t controlPerTick = 3;
    // Seconds. The shim reads it through the lambda given in SetUp, so time passes only when run()
    // adds to it.
    double now = 0;
    std::unique_ptr<LinkShim> shim;
    std::unique_ptr<Link> far;
};

TEST_F(LinkShimTest, ControlArrivesWholeAndInOrderHalfARoundTripLater) {
    std::vector<std::uint32_t> control;
    for (const Arrival& a : run(3000)) {
        if (a.channel == Link::Channel::Control) {
            // Integer division finds the step: number 7 is in the third group of three, sent at
            // step 2, so at 2/60 s.
            const double sentAt = (a.number / controlPerTick) / 60.0;
            EXPECT_GE(a.at - sentAt, 0.060 - 1e-9) << a.number;
            // Half the round trip, 6 ms to spare for jitter, and two steps because arrivals are
            // noticed only when polled.
            EXPECT_LE(a.at - sentAt, 0.060 + 0.006 + 2.0 / 60) << a.number;
            control.push_back(a.number);
        }
    }
    ASSERT_EQ(control.size(), 3000u * controlPerTick);
    for (std::uint32_t i = 0; i < control.size(); ++i) {
        ASSERT_EQ(control[i], i);
    }
}

TEST_F(LinkShimTest, InputsAreLostDuplicatedAndReorderedInTheirShares) {
    std::vector<int> copies(3000);
    int reordered = 0;
    std::uint32_t highest = 0;
    for (const Arrival& a : run(3000)) {
        if (a.channel == Link::Channel::Inputs) {
            ++copies[a.number];
            // Counts an arrival that comes after a higher number. A second copy counts as well
            // when it comes that late.
            reordered += a.number < highest ? 1 : 0;
            highest = std::max(highest, a.number);
        }
    }
    const auto count = [&copies](int n) { return std::count(copies.begin(), copies.end(), n); };
    // 10% lost, 2% of the rest twice; reordered: 2% held back, and jitter.
    EXPECT_NEAR(count(0), 300, 60);
    // 10% of 3000 leaves 2700, and 2% of those is 54.
    EXPECT_NEAR(count(2), 54, 30);
    EXPECT_GT(reordered, 30);
    EXPECT_LT(reordered, 600);
}

// The same seed and clock give the same run.
TEST_F(LinkShimTest, TheSameSeedGivesTheSameRun) {
    const std::vector<Arrival> first = run(600);
    // Builds the shim anew with the same seed. The clock goes on from 11 s after 660 steps, so
    // arrival times differ and only the order of numbers is compared.
    SetUp();
    const std::vector<Arrival> second = run(600);
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].number, second[i].number);
    }
}

TEST(MemoryLinkTest, BothEndsConnectAndADisconnectReachesTheOther) {
    auto [a, b] = MemoryLink::pair();
    ASSERT_EQ(a->poll().size(), 1u);
    ASSERT_EQ(b->poll().size(), 1u);
    a->send(Link::Channel::Inputs, {1});
    // Closing an end must not swallow what it sent before: the packet comes first, then the
    // disconnect.
    a.reset();
    const std::vector<Link::Event> events = b->poll();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, Link::Event::Type::Received);
    EXPECT_EQ(events[1].type, Link::Event::Type::Disconnected);
    // Sending to an end that is gone is allowed and brings nothing back.
    b->send(Link::Channel::Control, {2});
    EXPECT_TRUE(b->poll().empty());
}

}  // namespace
