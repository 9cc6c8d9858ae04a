/*
 * Plays the same seeded scene twice, once with the all-pairs reference and once with the game's
 * detector, and demands identical recordings. The reference lines are first checked for enough
 * contacts, hits and meddling, because two quiet runs would agree without proving much. Then the
 * two lists are compared line by line, and the first difference is reported with the lines leading
 * up to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "physics/DifferentialScene.hpp"
#include "support/TestWorld.hpp"

namespace {

using differential::Detector;
using differential::SceneOptions;

struct DifferentialCase {
    std::string name;
    SceneOptions options;
};

std::ostream& operator<<(std::ostream& out, const DifferentialCase& c) {
    return out << c.name;
}

// The world is not passed on, but it lives exactly as long as the run. It is gone before the next
// run starts, so neither recording begins in a world the other has used.
std::vector<std::string> runWith(const SceneOptions& options, Detector detector) {
    TestWorld world;
    return differential::run(options, detector);
}

// Counts lines, not occurrences: a line that contains the part twice adds one.
std::size_t countContaining(const std::vector<std::string>& lines, const std::string& part) {
    return static_cast<std::size_t>(std::count_if(
        lines.begin(), lines.end(),
        [&](const std::string& line) { return line.find(part) != std::string::npos; }));
}

class DetectionMatchesAllPairs : public ::testing::TestWithParam<DifferentialCase> {};

// Every notification (with the contact count at that moment), every contact
// and every body's position and velocity after every step, bit for bit.
TEST_P(DetectionMatchesAllPairs, EveryEventBitForBit) {
    const SceneOptions& options = GetParam().options;
    const std::vector<std::string> expected = runWith(options, Detector::AllPairs);
    const std::vector<std::string> actual = runWith(options, Detector::Game);

    // The scene must exercise what it is meant to.
    EXPECT_GT(countContaining(expected, "contact "), 1000u);
    EXPECT_GT(countContaining(expected, " hit "), 1000u);
    EXPECT_GT(countContaining(expected, " meddles with "), 10u);

    // std::mismatch takes no end for the second list here, so the comparison must stop at the
    // shorter length or it would read past the end of actual.
    const std::size_t common = std::min(expected.size(), actual.size());
    const auto mismatch = std::mismatch(
        expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(common), actual.begin());
    if (mismatch.first != expected.begin() + static_cast<std::ptrdiff_t>(common)) {
        // A zero-based index, also in the message below.
        const auto at = mismatch.first - expected.begin();
        std::string context;
        for (auto i = std::max<std::ptrdiff_t>(0, at - 5); i < at; ++i) {
            context += "  " + expected[static_cast<std::size_t>(i)] + "\n";
        }
        ADD_FAILURE() << "first difference at line " << at << " after\n"
                      << context << "expected: " << *mismatch.first
                      << "\nactual:   " << *mismatch.second;
    }
    // Catches a recording that is merely cut short or longer. With 100 expected and 90 equal
    // actual lines, the search above finds no difference.
    EXPECT_EQ(actual.size(), expected.size());
}

SceneOptions scene(unsigned int seed, int objects, int frames, int followEvery, bool degenerate) {
    SceneOptions options;
    options.seed = seed;
    options.objects = objects;
    options.frames = frames;
    options.followEvery = followEvery;
    options.degenerate = degenerate;
    return options;
}

std::string caseName(const ::testing::TestParamInfo<DifferentialCase>& info) {
    return info.param.name;
}

// Two sets, each long enough under the sanitizers for a test entry of its own.
INSTANTIATE_TEST_SUITE_P(
    RandomScenes, DetectionMatchesAllPairs,
    ::testing::Values(DifferentialCase{"Seed1", scene(1, 60, 150, 1, false)},
                      DifferentialCase{"OwnersDriftFromShapes", scene(4, 60, 120, 7, false)},
                      DifferentialCase{"NotFiniteAndHugeShapes", scene(5, 60, 60, 1, true)}),
    caseName);
// 110 objects form 5995 pairs, against 1770 for the 60 objects of the random scenes.
INSTANTIATE_TEST_SUITE_P(CrowdedScenes, DetectionMatchesAllPairs,
                         ::testing::Values(DifferentialCase{"Seed2", scene(2, 80, 100, 1, false)},
                                           DifferentialCase{"Seed3Crowded",
                                                            scene(3, 110, 60, 1, false)}),
                         caseName);

}  // namespace
