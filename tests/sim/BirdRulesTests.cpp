/*
 * Plays matches and checks which player a bat chases and when new bats appear. The chase tests
 * park a bat, place players around it through editState, advance the match and read the same bat
 * again. The spawning tests watch the count of bats made from frame to frame, dooming bats to make
 * room under the cap. What editState changes is picked up by the next advance, so the scene has to
 * be set before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "sim/SimArena.hpp"
#include "sim/SimTesting.hpp"

namespace {

using namespace simtest;

// The slot expected as prey is -1 when both players stand beyond 130 pixels, as at 130.5 and 131.
struct ChaseCase {
    const char* name;
    // The players' distances from the bat, left and right of it.
    float first;
    float second;
    int prey;
};

// Lets the test framework print a failing case by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const ChaseCase& c) {
    return out << c.name;
}

class Chase : public ::testing::TestWithParam<ChaseCase> {};

TEST_P(Chase, TheNearestPlayerWithin130PixelsAndOnEqualDistancesTheLaterSlot) {
    const ChaseCase& c = GetParam();
    sim::MatchSimulation match(gameArena(), config());
    const sf::Vector2f at(960.f, 590.f);
    const int index = spawnParkedBird(match, at);
    sim::BirdState& bird = match.editState().birds[static_cast<std::size_t>(index)];
    bird.chasing = false;
    bird.target = {960.f, 300.f};
    match.editState().players[0].body.position = at - sf::Vector2f(c.first, 0.f);
    match.editState().players[1].body.position = at + sf::Vector2f(c.second, 0.f);
    match.advance({});
    EXPECT_EQ(bird.chasing, c.prey >= 0);
    EXPECT_EQ(bird.prey, c.prey);
}

INSTANTIATE_TEST_SUITE_P(Distances, Chase,
                         ::testing::Values(ChaseCase{"SecondNearer", 125.f, 120.f, 1},
                                           ChaseCase{"FirstNearer", 60.f, 129.f, 0},
                                           ChaseCase{"EqualDistances", 100.f, 100.f, 1},
                                           ChaseCase{"JustOutOfReach", 130.5f, 131.f, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Chase, TheBatFollowsItsPreyAndHoversWithin30Pixels) {
    sim::MatchSimulation match(gameArena(), config());
    const int index = spawnParkedBird(match, {960.f, 590.f});
    sim::BirdState& bird = match.editState().birds[static_cast<std::size_t>(index)];
    bird.chasing = false;
    match.editState().players[0].body.position = {860.f, 590.f};
    // The prey walks away; the bat keeps after it however far it gets.
    play(match, 90, first(moving(0, 100)));
    // A copy taken before the next play, which gives no input, so it still serves as the prey's
    // place 120 frames later.
    const sf::Vector2f prey = match.state().players[0].body.position;
    EXPECT_EQ(bird.prey, 0);
    EXPECT_GT(prey.y, 700.f);
    play(match, 120);
    const float distance = std::hypot(bird.body.position.x - prey.x, bird.body.position.y - prey.y);
    // The 2.5 allows for one frame of flight, 150 / 60 pixels.
    EXPECT_LE(distance, 30.f + 2.5f);
    EXPECT_EQ(bird.body.velocity, sf::Vector2f(0.f, 0.f));
}

TEST(Spawning, TheFirstBatAfterAboutThreeSecondsThenAtAnIntervalThatShrinksToHalfASecond) {
    sim::MatchSimulation match(gameArena(), config(150));
    std::vector<std::uint32_t> spawned;
    while (!match.over()) {
        const std::uint32_t made = match.state().birdsMade;
        // The bats die as they come, so that the cap never holds them back.
        for (sim::BirdState& bird : match.editState().birds) {
            bird.doomed = bird.alive;
        }
        match.advance({});
        if (match.state().birdsMade != made) {
            spawned.push_back(match.state().frame);
            // The bats alive before the advance were doomed, so the one found alive now is the new
            // one.
            const sim::BirdState* bird = nullptr;
            for (const sim::BirdState& b : match.state().birds) {
                bird = b.alive ? &b : bird;
            }
            ASSERT_NE(bird, nullptr);
            // Made at the centre, it flew its first frame already.
            EXPECT_LT(std::hypot(bird->body.position.x - 960.f, bird->body.position.y - 590.f),
                      150.f / 60.f + 1e-3f);
        }
    }
    ASSERT_GT(spawned.size(), 10u);
    // The interval starts at 3 s and loses a second every 40 s of play.
    EXPECT_EQ(spawned[0], 176u);
    // The wait is 180 frames less one for every 40 played. At frame 176 that is 175.6, just
    // reached; at frame 348 it is 171.3, so the second wait takes 172 frames.
    EXPECT_EQ(spawned[1] - spawned[0], 172u);
    // Gives the wait that led to the first spawn at or after the frame, or 0 if none follows,
    // which fails the checks below.
    const auto gapAt = [&](std::uint32_t frame) {
        for (std::size_t i = 1; i < spawned.size(); ++i) {
            if (spawned[i] >= frame) {
                return spawned[i] - spawned[i - 1];
            }
        }
        return 0u;
    };
    EXPECT_NEAR(gapAt(40 * 60), 2 * 60, 3);
    // The falling line would give 15 frames at frame 6600; the floor of half a second holds from
    // frame 6000 on.
    EXPECT_EQ(gapAt(110 * 60), 30u);
    EXPECT_EQ(gapAt(149 * 60), 30u);
}

TEST(Spawning, NoMoreThan25BatsAndAnAttemptAtTheCapStillWaitsAWholeInterval) {
    sim::MatchSimulation match(gameArena(), config(150));
    int most = 0;
    for (int i = 0; i < 120 * 60; ++i) {
        match.advance({});
        most = std::max(most, aliveBirds(match.state()));
    }
    ASSERT_EQ(most, 25);
    ASSERT_EQ(aliveBirds(match.state()), 25);
    const std::uint32_t made = match.state().birdsMade;
    // A skipped attempt starts the wait again, like a spawn.
    match.editState().framesSinceSpawn = 1000;
    match.advance({});
    EXPECT_EQ(match.state().framesSinceSpawn, 0u);
    EXPECT_EQ(match.state().birdsMade, made);

    // One bat fewer: the next comes with the next attempt, half a second on.
    for (sim::BirdState& bird : match.editState().birds) {
        if (bird.alive) {
            bird.doomed = true;
            break;
        }
    }
    // The skipped attempt set the count to 0, so 29 frames are still short of the 30-frame wait
    // and the next one spawns.
    play(match, 29);
    EXPECT_EQ(match.state().birdsMade, made);
    play(match, 1);
    EXPECT_EQ(match.state().birdsMade, made + 1);
    EXPECT_EQ(aliveBirds(match.state()), 25);
}

}  // namespace
