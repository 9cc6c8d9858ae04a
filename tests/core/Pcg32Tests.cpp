/*
 * Checks the generator's numbers from three sides: exact output for fixed seeds, the bounds and
 * evenness of its ranges, and equality of copies. Every generator is built from a constant seed,
 * so a run draws the same numbers each time and a failure repeats. The pinned tests depend on draw
 * order: each list must start from a new generator.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/Pcg32.hpp"

namespace {

// Copies the bytes because reading a float through an integer pointer is undefined behaviour.
// Equal bits are stricter than equal floats: 0.f and -0.f differ here.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The numbers of PCG's reference program for seed 42, stream 54.
TEST(Pcg32, GivesTheReferenceNumbers) {
    Pcg32 random(42, 54);
    for (std::uint32_t expected :
         {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu}) {
        EXPECT_EQ(random.next(), expected);
    }
}

// A match drawn on one machine must draw the same on every other: these are
// the first draws of a fixed seed, as they must stay.
TEST(Pcg32, MapsToRangesAsPinned) {
    struct Case {
        int low;
        int high;
        std::uint64_t seed;
        std::vector<int> first;
    };
    const Case cases[] = {
        {1, 10000, 20260101, {2240, 3401, 3052, 7197, 2900, 5304, 9178, 3993}},
        {-3, 3, 7, {3, 0, 1, 2, 2, -2}},
    };
    for (const Case& c : cases) {
        Pcg32 random(c.seed);
        for (int expected : c.first) {
            EXPECT_EQ(random.between(c.low, c.high), expected) << c.low << " to " << c.high;
        }
    }
    Pcg32 random(20260101);
    for (std::uint32_t expected :
         {0xbf0d53eeu, 0xbea3d2acu, 0xbec77c58u, 0x3ee0ecacu, 0xbed71b38u, 0x3d783a60u}) {
        EXPECT_EQ(bitsOf(random.uniform(-1.f, 1.f)), expected);
    }
}

TEST(Pcg32, StaysInRangeAndReachesBothEnds) {
    struct Case {
        int low;
        int high;
    };
    // In {0, 0} one draw is both ends, so it sets both flags.
    const Case cases[] = {{1, 10000}, {0, 0}, {-5, 5}, {0, 1}, {1, 3}};
    Pcg32 random(3);
    for (const Case& c : cases) {
        bool sawLow = false;
        bool sawHigh = false;
        // An end of 1 to 10000 is missed by all 200000 draws with a chance of about e^-20, or 2 in
        // a billion.
        for (int i = 0; i < 200000; ++i) {
            const int value = random.between(c.low, c.high);
            ASSERT_GE(value, c.low);
            ASSERT_LE(value, c.high);
            sawLow = sawLow || value == c.low;
            sawHigh = sawHigh || value == c.high;
        }
        EXPECT_TRUE(sawLow && sawHigh) << c.low << " to " << c.high;
    }
    // This span holds 2^32 numbers, so a 32-bit width of high - low + 1 would wrap to 0.
    const int lowest = std::numeric_limits<int>::min();
    const int highest = std::numeric_limits<int>::max();
    for (int i = 0; i < 1000; ++i) {
        const int value = random.between(lowest, highest);
        EXPECT_GE(value, lowest);
        EXPECT_LE(value, highest);
    }
    for (int i = 0; i < 200000; ++i) {
        const float value = random.uniform(5.f, 10.f);
        ASSERT_GE(value, 5.f);
        ASSERT_LT(value, 10.f);
    }
    // Spans so wide that the top of the bits would round up to high.
    for (int i = 0; i < 200000; ++i) {
        ASSERT_LT(random.uniform(0.f, 3e38f), 3e38f);
    }
}

TEST(Pcg32, EveryNumberOfASmallRangeIsEquallyLikely) {
    Pcg32 random(11);
    constexpr int draws = 300000;
    std::vector<int> counts(6, 0);
    for (int i = 0; i < draws; ++i) {
        ++counts[static_cast<std::size_t>(random.between(0, 5))];
    }
    // The deviation is sqrt(300000 * 1/6 * 5/6), about 204, so counts from 48980 to 51020 pass.
    for (int count : counts) {
        // Five standard deviations of a fair die's count.
        EXPECT_NEAR(count, draws / 6, 5 * 204);
    }
}

TEST(Pcg32, CopiesGoOnAlikeAndTheStateSaysSo) {
    Pcg32 random(99);
    random.next();
    Pcg32 copy = random;
    EXPECT_EQ(copy, random);
    EXPECT_EQ(copy.next(), random.next());
    // Puts the copy one step ahead; until here both had drawn equally often.
    copy.next();
    EXPECT_NE(copy, random);
    EXPECT_NE(Pcg32(1), Pcg32(2));
    EXPECT_NE(Pcg32(1, 0), Pcg32(1, 1));
}

}  // namespace
