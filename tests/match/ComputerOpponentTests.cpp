#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "core/RandomSource.hpp"
#include "match/ComputerOpponent.hpp"
#include "match/MatchWorld.hpp"
#include "ui/Label.hpp"

namespace {

// A match of the fixture arena with the computer in slot 0 and a pad at rest
// in slot 1, bats spawned only when a test asks.
class ComputerMatch {
public:
    explicit ComputerMatch(const std::string& level = "hard", std::uint32_t seed = 7) {
        InputManager& input = InputManager::instance();
        input.bindPads();
        input.leave(0);
        auto computer = std::make_unique<ComputerOpponent>(ComputerLevel::named(level), seed);
        device = computer.get();
        seat = input.join(std::move(computer));
    }

    void start() {
        match.startQuietMatch();
        for (int bat = 0; bat < 3; ++bat) {
            match.spawnBird();
        }
        mineStart = match.state().players[0].body.position;
        otherStart = match.state().players[1].body.position;
    }

    // The knives the slot has thrown so far this match, by serial.
    int knivesOf(int slot) {
        for (const sim::KnifeState& knife : match.state().knives) {
            if (knife.alive && knife.thrower == slot) {
                seen[slot].insert(knife.serial);
            }
        }
        return static_cast<int>(seen[slot].size());
    }

    std::vector<float> sticks() const {
        return {device->axisPosition(controls::moveXAxis),
                device->axisPosition(controls::moveYAxis), device->axisPosition(controls::aimXAxis),
                device->axisPosition(controls::aimYAxis)};
    }

    MatchWorld match;
    ComputerOpponent* device = nullptr;
    int seat = -1;
    sf::Vector2f mineStart;
    sf::Vector2f otherStart;
    std::set<std::uint32_t> seen[2];
};

TEST(ComputerOpponentTest, PlaysOnlyThePlayerWhoseSlotHoldsItThroughItsControls) {
    ComputerMatch s;
    ASSERT_EQ(s.seat, 0);
    EXPECT_TRUE(InputManager::instance().slot(0).ready());
    EXPECT_EQ(InputManager::instance().slot(0).deviceName(), "computer (hard)");

    // No match: it holds nothing, as a pad at rest.
    s.match.frames(30);
    EXPECT_FALSE(s.device->anyButtonPressed());
    EXPECT_EQ(s.sticks(), std::vector<float>(4, 0.f));

    s.start();
    // Presses as the match reads them: held now and not in the frame before.
    int presses = 0;
    bool heldBefore = false;
    for (int frame = 0; frame < 600; ++frame) {
        s.match.frame();
        const bool held = InputManager::instance().slot(0).record.buttonHeld(controls::throwButton);
        presses += held && !heldBefore ? 1 : 0;
        heldBefore = held;
        s.knivesOf(0);
        s.knivesOf(1);
        for (float stick : s.sticks()) {
            ASSERT_LE(std::abs(stick), 100.f);
        }
    }
    s.match.frame();
    EXPECT_GE(presses, 1);
    EXPECT_EQ(s.knivesOf(0), presses) << "each press a throw";
    EXPECT_NE(s.match.state().players[0].body.position, s.mineStart);
    EXPECT_EQ(s.knivesOf(1), 0) << "the pad's player threw nothing";

    // Its match over, it lets go of everything.
    s.match.endMatch();
    s.match.frame();
    EXPECT_EQ(s.sticks(), std::vector<float>(4, 0.f));
}

// Four seconds of its sticks and throws in the same match.
std::vector<float> playedControls(const std::string& level, std::uint32_t seed) {
    ComputerMatch s(level, seed);
    s.start();
    std::vector<float> played;
    for (int frame = 0; frame < 240; ++frame) {
        s.match.frame();
        const std::vector<float> sticks = s.sticks();
        played.insert(played.end(), sticks.begin(), sticks.end());
    }
    played.push_back(static_cast<float>(s.knivesOf(0)));
    return played;
}

TEST(ComputerOpponentTest, TheSameSeedPlaysTheSameAndAnotherStraysOtherwise) {
    for (const char* level : {"easy", "normal"}) {
        SCOPED_TRACE(level);
        const std::vector<float> first = playedControls(level, 11);
        EXPECT_EQ(playedControls(level, 11), first);
        EXPECT_NE(playedControls(level, 12), first) << "its aim strays by its own generator";
    }
}

// A slow computer holds its sticks between decisions: no two changes come
// closer together than its reaction time, later decisions as well as the first.
TEST(ComputerOpponentTest, EasyAndNormalReactNoFasterThanTheirReactionTime) {
    for (const char* name : {"easy", "normal"}) {
        SCOPED_TRACE(name);
        const float reaction = ComputerLevel::named(name).reactionSeconds;
        ComputerMatch s(name);
        s.start();
        std::vector<float> held = s.sticks();
        std::vector<float> changedAt;
        for (int frame = 1; frame <= 480; ++frame) {
            s.match.frame();
            if (s.sticks() != held) {
                held = s.sticks();
                changedAt.push_back(static_cast<float>(frame) / 60.f);
            }
        }
        ASSERT_GE(changedAt.size(), 4u) << "it decides again and again";
        float shortest = reaction * 10.f;
        for (std::size_t i = 1; i < changedAt.size(); ++i) {
            shortest = std::min(shortest, changedAt[i] - changedAt[i - 1]);
        }
        EXPECT_GE(shortest, reaction - 1e-3f);
    }
}

// Two computers seated together: each goes after a bat the other is not
// after, and with one bat the second one leaves it to the first.
TEST(ComputerOpponentTest, TwoComputersNeverGoAfterTheSameBat) {
    for (int bats : {1, 2}) {
        SCOPED_TRACE(std::to_string(bats) + " bats");
        ComputerMatch s;
        InputManager& input = InputManager::instance();
        input.leave(1);
        auto second = std::make_unique<ComputerOpponent>(ComputerLevel::named("hard"), 9);
        const ComputerOpponent* other = second.get();
        ASSERT_EQ(input.join(std::move(second)), 1);
        s.match.startQuietMatch();
        for (int bat = 0; bat < bats; ++bat) {
            s.match.spawnBird();
        }
        int bothAfterOne = 0;
        for (int frame = 0; frame < 480; ++frame) {
            s.match.frame();
            const int mine = s.device->targetId();
            const int theirs = other->targetId();
            ASSERT_TRUE(mine < 0 || mine != theirs) << "frame " << frame;
            bothAfterOne += mine >= 0 && theirs >= 0 ? 1 : 0;
        }
        if (bats == 2) {
            EXPECT_GT(bothAfterOne, 0) << "each went after its own bat";
        }
    }
}

// In a match of the fixture arena the computer plays player 2; player 1's pad
// pulled out pauses it, and only a pad's button brings it back.
TEST(ComputerOpponentTest, InAMatchItNeverPausesNorResumesIt) {
    MatchWorld match;
    InputManager& input = InputManager::instance();
    input.bindPads();
    input.leave(1);
    match.world.pads.disconnect(1);
    ASSERT_EQ(input.join(std::make_unique<ComputerOpponent>(ComputerLevel::named("hard"), 3)), 1);
    match.startMatch();
    match.frame();
    const sf::Vector2f start = MatchWorld::object("Player 2")->getPosition();
    match.playFor(20.f);
    EXPECT_FALSE(match.game().paused);
    EXPECT_NE(MatchWorld::object("Player 2")->getPosition(), start);

    match.world.pads.disconnect(0);
    match.frame();
    const float clock = match.game().secondsLeft();
    const sf::Vector2f stood = MatchWorld::object("Player 2")->getPosition();
    match.world.pads.connect(0, "Pad One");
    for (int frame = 0; frame < 120; ++frame) {
        match.frame();
        // While the match stands still it holds nothing, so it cannot resume it.
        ASSERT_EQ(input.slot(1).axisPosition(controls::aimXAxis), 0.f) << "frame " << frame;
        ASSERT_EQ(input.slot(1).axisPosition(controls::aimYAxis), 0.f) << "frame " << frame;
    }
    EXPECT_TRUE(match.game().paused);
    EXPECT_EQ(match.game().gui.get<ui::Label>("pause")->getText(),
              "Press a button to play on (P1 A)");
    EXPECT_EQ(MatchWorld::object("Player 2")->getPosition(), stood);
    EXPECT_FLOAT_EQ(match.game().secondsLeft(), clock);
    EXPECT_EQ(input.slot(1).deviceName(), "computer (hard)");

    match.world.pads.setButton(0, PadButton::South, true);
    match.frame();
    EXPECT_FALSE(match.game().paused);
    match.world.pads.setButton(0, PadButton::South, false);
    bool played = false;
    for (int frame = 0; frame < 300 && !played; ++frame) {
        match.frame();
        played = input.slot(1).axisPosition(controls::aimXAxis) != 0.f ||
                 input.slot(1).axisPosition(controls::moveXAxis) != 0.f;
    }
    EXPECT_TRUE(played) << "plays on";
}

// Started over from the pause menu, the match is played by the computer as
// the same match entered from the menu, from its seed again.
TEST(ComputerOpponentTest, ARematchFromThePauseMenuStartsItsPlayAgain) {
    MatchWorld match;
    InputManager& input = InputManager::instance();
    input.bindPads();
    input.leave(1);
    ASSERT_EQ(input.join(std::make_unique<ComputerOpponent>(ComputerLevel::named("hard"), 3)), 1);
    const auto playerTwoPath = [&match] {
        std::vector<sf::Vector2f> path;
        for (int frame = 0; frame < 180; ++frame) {
            match.frame();
            path.push_back(MatchWorld::object("Player 2")->getPosition());
        }
        return path;
    };
    constexpr std::uint32_t seed = 5;
    // Entered in a frame's screen update, as the menu and the pause menu do.
    auto& bench = static_cast<ScriptedState&>(*match.states().getState("bench"));
    bench.onUpdate = [&match](sf::Time) { match.states().switchState("game"); };
    RandomSource::seed(seed);
    match.frame();
    ASSERT_EQ(match.states().current, &match.game());
    const std::vector<sf::Vector2f> first = playerTwoPath();

    match.tapKey(sf::Keyboard::Escape);
    match.tapKey(sf::Keyboard::Down);
    RandomSource::seed(seed);
    match.key(sf::Keyboard::Enter, true);
    match.frame();
    ASSERT_FALSE(match.game().pausedByPlayer());
    EXPECT_EQ(playerTwoPath(), first);
}

}  // namespace
