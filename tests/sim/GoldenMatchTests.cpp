/*
 * Plays the golden match and compares its final checksum and length with the stored ones, so that
 * a change in how the same inputs play out is noticed. A second test plays it again and asks for
 * minimum counts of what happened in it.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "GoldenMatch.hpp"

namespace {

// Pads to sixteen digits, so 255 becomes 0x00000000000000ff and two checksums line up.
std::string hex(std::uint64_t value) {
    std::ostringstream text;
    text << "0x" << std::hex << std::setw(16) << std::setfill('0') << value;
    return text.str();
}

TEST(GoldenMatch, EndsOnTheStoredChecksum) {
    const golden::Outcome outcome = golden::play();
    EXPECT_EQ(outcome.checksum, golden::storedChecksum)
        << "the golden match ends on " << hex(outcome.checksum) << ", the stored checksum is "
        << hex(golden::storedChecksum)
        << ": the same inputs now play another match. If the rules were meant to change, raise "
           "sim::rulesVersion (sim/SimRules.hpp) and store the new checksum in "
           "tests/golden/GoldenMatch.hpp";
    EXPECT_EQ(outcome.frames, sim::matchFrames(golden::seconds));
}

// A golden match that never scores would leave most of the rules unchecked.
TEST(GoldenMatch, PlaysEveryKindOfMoment) {
    const golden::Outcome outcome = golden::play();
    EXPECT_GT(outcome.delivered, 3);
    EXPECT_GT(outcome.tripled, 0);
    EXPECT_GT(outcome.shoved, 0);
    EXPECT_GT(outcome.dashes, 10);
    EXPECT_GT(outcome.scores[0], 0);
    EXPECT_GT(outcome.scores[1], 0);
}

}  // namespace
