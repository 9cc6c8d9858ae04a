/*
 * Switches between two screens that write their calls into one log, and checks which calls the
 * state manager makes and in what order. The fixture registers both screens before each test, so a
 * test only has to switch, then compare the log, the current state and the scene's object lists.
 * The screens empty the scene in cleanup, so the live count written by init shows whether the old
 * screen was left first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/StateManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/TestWorld.hpp"

namespace {

using Log = std::vector<std::string>;

// A screen that records its calls and, like every screen, clears the scene on leaving.
class RecordingState : public State {
public:
    RecordingState(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

    void init(StateManager& manager, std::shared_ptr<sf::RenderWindow>) override {
        this->manager = &manager;
        const auto live = GameObjectManager::instance().objects.size();
        log_.push_back(name_ + ".init live=" + std::to_string(live));
    }
    void cleanup() override {
        log_.push_back(name_ + ".cleanup");
        GameObjectManager::instance().clear();
    }
    void update(sf::Time) override { log_.push_back(name_ + ".update"); }

private:
    std::string name_;
    // Held by reference, so the log has to outlive every call made on this state.
    Log& log_;
};

class StateManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager.addState("menu", std::make_unique<RecordingState>("menu", log));
        manager.addState("game", std::make_unique<RecordingState>("game", log));
    }

    // Members are built in this order: the world exists before the manager's instance is fetched,
    // and is destroyed last.
    TestWorld world;
    Log log;
    StateManager& manager = StateManager::instance();
};

TEST_F(StateManagerTest, SwitchCleansUpTheOldStateBeforeEnteringTheNewOne) {
    manager.switchState("menu");
    GameObjectManager::instance().add(std::make_unique<GameObject>("title"));
    GameObjectManager::instance().joinNewObjects();
    manager.switchState("game");

    // The joined "title" object is gone when the game screen counts; entering before cleaning up
    // would log live=1.
    EXPECT_EQ(log, (Log{"menu.init live=0", "menu.cleanup", "game.init live=0"}));
    EXPECT_EQ(manager.current, manager.getState("game"));
}

TEST_F(StateManagerTest, SwitchingToTheCurrentStateDoesNothing) {
    manager.switchState("menu");
    manager.switchState("menu");

    // Leaving and entering the same screen again would add a cleanup entry and a second init
    // entry.
    EXPECT_EQ(log, (Log{"menu.init live=0"}));
}

TEST_F(StateManagerTest, FirstRegistrationOfANameWins) {
    State* first = manager.getState("menu");
    Log other;
    manager.addState("menu", std::make_unique<RecordingState>("impostor", other));

    EXPECT_EQ(manager.getState("menu"), first);
}

TEST_F(StateManagerTest, UnknownNameIsReportedAndChangesNothing) {
    manager.switchState("menu");
    testing::internal::CaptureStderr();
    manager.switchState("credits");
    State* missing = manager.getState("credits");
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(manager.current, manager.getState("menu"));
    EXPECT_EQ(log, (Log{"menu.init live=0"}));
    // One line for each failed lookup: the first from switchState, the second from getState.
    EXPECT_EQ(errors,
              "No screen is registered under the name \"credits\"\n"
              "No screen is registered under the name \"credits\"\n");
}

TEST_F(StateManagerTest, PendingObjectsSurviveTheSwitchAndJoinTheNextScene) {
    manager.switchState("menu");
    GameObjectManager& objects = GameObjectManager::instance();
    objects.add(std::make_unique<GameObject>("live"));
    objects.joinNewObjects();
    objects.add(std::make_unique<GameObject>("pending"));

    manager.switchState("game");
    EXPECT_EQ(objects.find("live"), nullptr);
    // The cleanup's clear() empties the live objects but leaves the queue alone.
    EXPECT_EQ(objects.newObjects.size(), 1u);

    // A zero-length update is enough to join the queued object.
    objects.update(sf::Time::Zero);
    EXPECT_NE(objects.find("pending"), nullptr);
}

}  // namespace
