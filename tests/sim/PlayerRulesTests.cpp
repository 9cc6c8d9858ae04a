#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "sim/SimArena.hpp"
#include "sim/SimTesting.hpp"

namespace {

using namespace simtest;

float speed(const sim::Body& body) {
    return std::hypot(body.velocity.x, body.velocity.y);
}

TEST(Dash, SpeedsThePlayerUpForTwentyOneFramesAndTellsOnce) {
    sim::MatchSimulation match(gameArena(), config());
    play(match, 30, first(moving(0, 100)));
    const float walking = speed(match.state().players[0].body);

    match.advance(first(moving(0, 100, dashBit)));
    EXPECT_EQ(count(match.events(), Kind::Dashed), 1);
    EXPECT_EQ(match.events().front().slot, 0);
    float fastest = 0.f;
    int frames = 1;
    for (; match.state().players[0].speedFactor > 1.f && frames < 100; ++frames) {
        fastest = std::max(fastest, speed(match.state().players[0].body));
        // Still held: a held button is not pressed again.
        match.advance(first(moving(0, 100, dashBit)));
        EXPECT_EQ(count(match.events(), Kind::Dashed), 0) << "frame " << frames;
    }
    // 23 steps up by 0.15, 18 down by 0.2: 42 steps of 1/120 s.
    EXPECT_EQ(frames, 21);
    EXPECT_GT(fastest, 3.f * walking);
    const sim::PlayerState& player = match.state().players[0];
    EXPECT_FALSE(player.dashing);
    EXPECT_FALSE(player.recovering);
    EXPECT_EQ(player.body.ignoredLayers, 0u);
}

TEST(Dash, FreezesTheStickDirectionWhileItRuns) {
    sim::MatchSimulation match(gameArena(), config());
    play(match, 5, first(moving(100, 0)));
    match.advance(first(moving(100, 0, dashBit)));
    play(match, 10, first(moving(0, -100)));
    EXPECT_EQ(match.state().players[0].moveDirection, sf::Vector2f(1.f, 0.f));
    EXPECT_NEAR(match.state().players[0].body.velocity.y, 0.f, 1e-3f);
    play(match, 15, first(moving(0, -100)));
    EXPECT_EQ(match.state().players[0].moveDirection, sf::Vector2f(0.f, -1.f));
}

TEST(Dash, AnotherNeedsFiftyOneFramesOfCooldown) {
    for (const int after : {50, 51}) {
        sim::MatchSimulation match(gameArena(), config());
        play(match, 3);
        match.advance(first(moving(0, 0, dashBit)));
        ASSERT_EQ(count(match.events(), Kind::Dashed), 1);
        // Presses of one frame in every other frame, refused while cooling down.
        for (int frame = 1; frame < after; ++frame) {
            match.advance(first(moving(0, 0, frame % 2 == after % 2 ? dashBit : 0)));
            ASSERT_EQ(count(match.events(), Kind::Dashed), 0) << frame << " frames after";
        }
        match.advance(first(moving(0, 0, dashBit)));
        EXPECT_EQ(count(match.events(), Kind::Dashed), after == 51 ? 1 : 0)
            << after << " frames after";
    }
}

enum class Obstacle { Player, Bat, Wall };

struct DashCase {
    const char* name;
    Obstacle obstacle;
};

std::ostream& operator<<(std::ostream& out, const DashCase& c) {
    return out << c.name;
}

class DashThrough : public ::testing::TestWithParam<DashCase> {};

// The first player starts 150 px left of the obstacle and walks at it for
// 70 frames, once dashing from the tenth on. A dash runs the way the player
// was walking before it, so it needs those first frames.
TEST_P(DashThrough, PassesPlayersAndBatsButNotWalls) {
    const Obstacle obstacle = GetParam().obstacle;
    auto arena = openArena();
    arena->shapes.push_back(arenashapes::mapWall({700.f, 300.f, 40.f, 480.f}));
    arena->computeBounds();
    for (const bool dash : {false, true}) {
        SCOPED_TRACE(dash ? "dashing" : "walking");
        sim::MatchSimulation match(arena, config());
        const sf::Vector2f at(obstacle == Obstacle::Wall ? 700.f : 520.f, 540.f);
        int bat = -1;
        if (obstacle == Obstacle::Bat) {
            bat = spawnParkedBird(match, at);
        } else if (obstacle == Obstacle::Player) {
            match.editState().players[1].body.position = at;
        }
        match.editState().players[0].body.position = {at.x - 150.f, at.y};
        const auto obstacleAt = [&] {
            return bat >= 0 ? match.state().birds[static_cast<std::size_t>(bat)].body.position
                            : match.state().players[1].body.position;
        };
        const sf::Vector2f before = obstacleAt();
        play(match, 10, first(moving(100, 0)));
        match.advance(first(moving(100, 0, dash ? dashBit : 0)));
        play(match, 60, first(moving(100, 0)));
        const float x = match.state().players[0].body.position.x;
        if (obstacle == Obstacle::Wall) {
            EXPECT_LT(x, 700.f - 20.f) << "a wall stops even a dash";
        } else if (dash) {
            EXPECT_GT(x, at.x + 45.f) << "right through";
            EXPECT_EQ(obstacleAt(), before) << "untouched";
        } else {
            EXPECT_NE(obstacleAt(), before) << "walking into it pushes it";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Obstacles, DashThrough,
                         ::testing::Values(DashCase{"Player", Obstacle::Player},
                                           DashCase{"Bat", Obstacle::Bat},
                                           DashCase{"Wall", Obstacle::Wall}),
                         [](const auto& info) { return std::string(info.param.name); });

// Which of the frames 1..frames threw a knife for the first slot.
std::vector<std::uint32_t> throwsOver(sim::MatchSimulation& match, int frames,
                                      const std::function<sim::SlotInput(std::uint32_t)>& input) {
    std::vector<std::uint32_t> thrown;
    for (int i = 0; i < frames; ++i) {
        const std::uint32_t frame = match.state().frame + 1;
        match.advance(first(input(frame)));
        if (count(match.events(), Kind::KnifeThrown) > 0) {
            thrown.push_back(frame);
        }
    }
    return thrown;
}

TEST(Throw, AFrameLongPressThrowsOnceEveryThirtyFramesAtMost) {
    sim::MatchSimulation match(gameArena(), config());
    // A one-frame press in every other frame from the first.
    const auto thrown = throwsOver(match, 100, [](std::uint32_t frame) {
        return aiming(100, 0, frame % 2 == 0 ? throwBit : 0);
    });
    // The first half second counts as a throw's cooldown.
    EXPECT_EQ(thrown, (std::vector<std::uint32_t>{30, 60, 90}));
}

TEST(Throw, HoldingThrowsOnceAndAPressInTheCooldownIsLost) {
    sim::MatchSimulation match(gameArena(), config());
    play(match, 40);
    // Held from frame 41 on: thrown then, never again while held.
    auto thrown = throwsOver(match, 100, [](std::uint32_t) { return aiming(0, 100, throwBit); });
    EXPECT_EQ(thrown, std::vector<std::uint32_t>{41});
    // Let go, pressed again at once: the cooldown is over, it throws.
    play(match, 1, first(aiming(0, 100)));
    thrown = throwsOver(match, 10, [](std::uint32_t) { return aiming(0, 100, throwBit); });
    EXPECT_EQ(thrown, std::vector<std::uint32_t>{142});
    // Let go, then pressed and held 10 frames later, inside the cooldown:
    // that press is spent, and holding on until well after throws nothing.
    play(match, 10, first(aiming(0, 100)));
    thrown = throwsOver(match, 60, [](std::uint32_t) { return aiming(0, 100, throwBit); });
    EXPECT_TRUE(thrown.empty());
}

TEST(Throw, TheSameInputRepeatedAsAGuessNeverPressesTwice) {
    sim::MatchSimulation match(gameArena(), config());
    play(match, 40);
    // What a rollback session guesses for a missing input: the last one.
    const sim::SlotInput last = aiming(100, 0, throwBit | dashBit);
    int thrown = 0;
    int dashed = 0;
    for (int i = 0; i < 200; ++i) {
        match.advance(first(last));
        thrown += count(match.events(), Kind::KnifeThrown);
        dashed += count(match.events(), Kind::Dashed);
    }
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(dashed, 1);
}

TEST(Throw, WithTheAimCentredThrowsNothingButStartsTheCooldown) {
    sim::MatchSimulation match(gameArena(), config());
    play(match, 40);
    const auto thrown = throwsOver(match, 60, [](std::uint32_t frame) {
        const std::uint16_t held = frame == 41 || frame == 60 || frame == 71 ? throwBit : 0;
        return frame == 41 ? moving(0, 0, held) : aiming(100, 0, held);
    });
    EXPECT_EQ(thrown, std::vector<std::uint32_t>{71});
}

TEST(Throw, AimsAtThePointerWhenThePlayerUsesOne) {
    sim::MatchSimulation match(gameArena(), config());
    play(match, 40);
    sim::SlotInput input;
    input.aimsAtPoint = true;
    // The first player starts at (240, 540): 300 right and 400 down.
    input.aimX = 540;
    input.aimY = 940;
    input.held = throwBit;
    match.advance(first(input));
    ASSERT_EQ(count(match.events(), Kind::KnifeThrown), 1);
    const sim::KnifeState* knife = nullptr;
    for (const sim::KnifeState& k : match.state().knives) {
        knife = k.alive ? &k : knife;
    }
    ASSERT_NE(knife, nullptr);
    EXPECT_NEAR(knife->direction.x, 0.6f, 1e-6f);
    EXPECT_NEAR(knife->direction.y, 0.8f, 1e-6f);
    EXPECT_NEAR(std::hypot(knife->body.velocity.x, knife->body.velocity.y), 700.f, 1e-3f);
    // Out of the physics in its own frame, flying from the next.
    EXPECT_EQ(knife->body.position, knife->origin);
    match.advance({});
    EXPECT_NE(knife->body.position, knife->origin);
}

}  // namespace
