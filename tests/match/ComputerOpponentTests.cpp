#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "actors/ActorScene.hpp"
#include "actors/Bird.hpp"
#include "actors/Projectile.hpp"
#include "core/InputManager.hpp"
#include "core/RandomSource.hpp"
#include "level/BirdWall.hpp"
#include "match/ComputerOpponent.hpp"
#include "match/MatchWorld.hpp"
#include "physics/BoxCollider.hpp"
#include "support/RecordingComponent.hpp"
#include "ui/Label.hpp"

namespace {

// The "Bird Wall" above, a bat hovering below it, the computer in slot 0
// and a pad at rest in slot 1; the players come when a test adds them.
class ComputerScene {
public:
    explicit ComputerScene(const std::string& level = "hard", std::uint32_t seed = 7)
        : scene(world) {
        auto wall = std::make_unique<GameObject>("Bird Wall");
        wall->setPosition({760, 300});
        auto box = std::make_unique<BoxCollider>();
        box->setSize({400, 100});
        box->setPosition(wall->getPosition());
        wall->addComponent(std::move(box));
        wall->addComponent(std::make_unique<BirdWall>());
        GameObjectManager::instance().add(std::move(wall));
        auto computer = std::make_unique<ComputerOpponent>(ComputerLevel::named(level), seed);
        device = computer.get();
        seat = InputManager::instance().join(std::move(computer));
        padSlot = scene.bindPad();
        bird = addHoveringBird({960, 700});
    }

    Bird* addHoveringBird(sf::Vector2f position) {
        auto object = std::make_unique<GameObject>("bird0");
        Bird* added = object->addComponent(std::make_unique<Bird>());
        GameObjectManager::instance().add(std::move(object));
        scene.frame();
        added->gameObject->setPosition(position);
        added->chasing = true;
        added->prey = added->gameObject;
        return added;
    }

    void addPlayers() {
        // The other player first: the computer must find its own by the slot.
        other = scene.addPlayer("Player 2", {400, 860}, padSlot);
        mine = scene.addPlayer("Player 1", {960, 860}, &InputManager::instance().slot(seat));
        scene.frame();
        mineStart = mine->gameObject->getPosition();
        otherStart = other->gameObject->getPosition();
    }

    // Notes the knives in the scene thrown by the player; returns how many it has seen.
    static int knivesOf(const Player& player, std::set<int>& seen) {
        for (const auto& object : GameObjectManager::instance().objects) {
            const Projectile* knife = object->getComponent<Projectile>();
            if (knife != nullptr && knife->thrower.get() == &player) {
                seen.insert(object->id);
            }
        }
        return static_cast<int>(seen.size());
    }

    std::vector<float> sticks() const {
        return {device->axisPosition(controls::moveXAxis),
                device->axisPosition(controls::moveYAxis), device->axisPosition(controls::aimXAxis),
                device->axisPosition(controls::aimYAxis)};
    }

    // Outlives the scene's recorders.
    CallLog log;
    TestWorld world;
    ActorScene scene;
    ComputerOpponent* device = nullptr;
    int seat = -1;
    InputSlot* padSlot = nullptr;
    Bird* bird = nullptr;
    Player* mine = nullptr;
    Player* other = nullptr;
    sf::Vector2f mineStart;
    sf::Vector2f otherStart;
};

TEST(ComputerOpponentTest, PlaysOnlyThePlayerWhoseSlotHoldsItThroughItsControls) {
    ComputerScene s;
    ASSERT_EQ(s.seat, 0);
    EXPECT_TRUE(InputManager::instance().slot(0).ready());
    EXPECT_EQ(InputManager::instance().slot(0).deviceName(), "computer (hard)");

    // No player holds it: it holds nothing, as a pad at rest.
    s.scene.frames(30);
    InputManager::instance().pollControllers();
    EXPECT_FALSE(s.device->anyButtonPressed());
    EXPECT_EQ(s.sticks(), std::vector<float>(4, 0.f));

    s.addPlayers();
    // Reads the slot in the objects' update, as the players do.
    int presses = 0;
    std::set<int> mineThrown;
    std::set<int> otherThrown;
    auto watch = std::make_unique<GameObject>("watch");
    auto recorder = std::make_unique<RecordingComponent>("watch", s.log);
    recorder->hook = [&](const std::string& call) {
        if (call == "update") {
            presses += s.device->buttonPressed(controls::throwButton) ? 1 : 0;
            ComputerScene::knivesOf(*s.mine, mineThrown);
            ComputerScene::knivesOf(*s.other, otherThrown);
        }
    };
    watch->addComponent(std::move(recorder));
    GameObjectManager::instance().add(std::move(watch));
    for (int frame = 0; frame < 240; ++frame) {
        s.scene.frame();
        for (float stick : s.sticks()) {
            ASSERT_LE(std::abs(stick), 100.f);
        }
    }
    s.scene.frame();
    EXPECT_GE(presses, 1);
    EXPECT_EQ(ComputerScene::knivesOf(*s.mine, mineThrown), presses) << "each press a throw";
    EXPECT_TRUE(s.bird->hit) << "aimed through the bat at the wall";
    EXPECT_NE(s.mine->gameObject->getPosition(), s.mineStart);
    EXPECT_EQ(s.other->gameObject->getPosition(), s.otherStart);
    EXPECT_EQ(ComputerScene::knivesOf(*s.other, otherThrown), 0);

    // Its player taken off the slot: it lets go of everything.
    s.mine->input = nullptr;
    s.scene.frame();
    EXPECT_EQ(s.sticks(), std::vector<float>(4, 0.f));
}

// Two seconds of its sticks and throws on the same scene.
std::vector<float> playedControls(const std::string& level, std::uint32_t seed) {
    ComputerScene s(level, seed);
    s.addPlayers();
    std::vector<float> played;
    for (int frame = 0; frame < 240; ++frame) {
        s.scene.frame();
        const std::vector<float> sticks = s.sticks();
        played.insert(played.end(), sticks.begin(), sticks.end());
    }
    std::set<int> thrown;
    played.push_back(static_cast<float>(ComputerScene::knivesOf(*s.mine, thrown)));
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
        ComputerScene s(name);
        s.addPlayers();
        std::vector<float> held = s.sticks();
        std::vector<float> changedAt;
        const float step = static_cast<float>(ActorScene::stepTime().asSeconds());
        for (int frame = 1; frame <= 480; ++frame) {
            s.scene.frame();
            if (s.sticks() != held) {
                held = s.sticks();
                changedAt.push_back(static_cast<float>(frame) * step);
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
        ComputerScene s;
        InputManager& input = InputManager::instance();
        input.leave(s.padSlot->index);
        auto second = std::make_unique<ComputerOpponent>(ComputerLevel::named("hard"), 9);
        const ComputerOpponent* other = second.get();
        ASSERT_EQ(input.join(std::move(second)), s.padSlot->index);
        if (bats == 2) {
            s.addHoveringBird({560, 700});
        }
        s.addPlayers();
        int bothAfterOne = 0;
        for (int frame = 0; frame < 480; ++frame) {
            s.scene.frame();
            const int mine = s.device->targetId();
            const int theirs = other->targetId();
            ASSERT_TRUE(mine < 0 || mine != theirs) << "frame " << frame;
            bothAfterOne += mine >= 0 && theirs >= 0 ? 1 : 0;
        }
        if (bats == 2) {
            EXPECT_GT(bothAfterOne, 0) << "each went after its own bat";
        }
        EXPECT_TRUE(s.device->targetId() >= 0 || other->targetId() >= 0 || s.bird->hit);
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
