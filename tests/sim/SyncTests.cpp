#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

#include "Hunters.hpp"
#include "SyncCheck.hpp"
#include "sim/SimArena.hpp"
#include "sim/SimTesting.hpp"

namespace {

// Who plays the checked matches: each makes the input producer for a seed.
// The computer opponent joins this list once it reads the simulation.
struct Players {
    const char* name;
    std::function<synccheck::InputProducer(std::uint32_t)> make;
};

const Players playerKinds[] = {
    {"Hunters", [](std::uint32_t seed) { return synccheck::hunters(seed); }},
};

struct SyncCase {
    Players players;
    std::uint32_t seed;
};

std::ostream& operator<<(std::ostream& out, const SyncCase& c) {
    return out << c.players.name << " seed " << c.seed;
}

class SyncTest : public ::testing::TestWithParam<SyncCase> {};

// Every frame of three 20 s matches is played again after loading the state
// of 1, 2, ... 8 frames before it, as a rollback session would.
TEST_P(SyncTest, EveryFramePlayedAgainAfterALoadEndsOnTheStraightRunsChecksum) {
    const SyncCase& c = GetParam();
    const auto started = std::chrono::steady_clock::now();
    const synccheck::Result result =
        synccheck::run(gameArena(), simtest::config(20, c.seed), c.players.make(c.seed));
    EXPECT_TRUE(result.same()) << result.difference;
    EXPECT_EQ(result.frames, sim::matchFrames(20));
    // 36 frames again for each frame from the eighth on.
    EXPECT_EQ(result.replayed, 36u * (result.frames - 7) + 1 + 3 + 6 + 10 + 15 + 21 + 28);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << c << ": " << result.frames << " frames, " << result.replayed << " played again, "
              << seconds << " s" << std::endl;
}

// One instantiation each, so that the test command runs them side by side.
const auto caseName = [](const auto& info) { return std::string(info.param.players.name); };
INSTANTIATE_TEST_SUITE_P(Seed1, SyncTest, ::testing::Values(SyncCase{playerKinds[0], 1}), caseName);
INSTANTIATE_TEST_SUITE_P(Seed2, SyncTest, ::testing::Values(SyncCase{playerKinds[0], 2}), caseName);
INSTANTIATE_TEST_SUITE_P(Seed3, SyncTest, ::testing::Values(SyncCase{playerKinds[0], 3}), caseName);

TEST(SyncCheck, ALoadThatLosesPartOfTheStateIsNamedWithItsFrame) {
    synccheck::Options options;
    // From frame 300 on, a load forgets the second player's score.
    options.afterLoad = [](sim::MatchSimulation& match) {
        if (match.state().frame >= 300) {
            match.editState().players[1].score += 1;
        }
    };
    const synccheck::Result result =
        synccheck::run(gameArena(), simtest::config(10, 1), synccheck::hunters(1), options);
    ASSERT_FALSE(result.same());
    EXPECT_EQ(result.differenceFrame, 301u);
    EXPECT_EQ(result.difference,
              "frame 301, played again after loading the state of 1 frame before: "
              "players[1].score = 0 / 1");
}

}  // namespace
