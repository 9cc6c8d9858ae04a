/*
 * Checks when a game object calls its components and in what order, mostly by comparing a shared
 * log of strings with the exact sequence expected. A recording component writes entries such as
 * "a.init" to the log it was given, and a test may set a hook to look at the object in the middle
 * of a call. Added components wait in newComponents until an update of their object moves them to
 * components, so the tests call update before they examine live behaviour.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/RecordingComponent.hpp"
#include "support/TestWorld.hpp"

namespace {

// Keeps the entries that end with call, in log order: for "init", "a.init" stays and "a.attach"
// goes. The strict size check requires something before the ending and keeps the subtraction from
// wrapping below zero.
CallLog only(const CallLog& log, const std::string& call) {
    CallLog picked;
    std::copy_if(log.begin(), log.end(), std::back_inserter(picked), [&](const std::string& e) {
        return e.size() > call.size() && e.compare(e.size() - call.size(), call.size(), call) == 0;
    });
    return picked;
}

class GameObjectTest : public ::testing::Test {
protected:
    RecordingComponent* add(const std::string& tag) {
        return object.addComponent(std::make_unique<RecordingComponent>(tag, log));
    }

    CallLog log;  // outlives the world, whose reset deletes recording components
    TestWorld world;
    // Declared last, so it is destroyed first, while the world and the log its components write to
    // still exist.
    GameObject object{"thing"};
};

TEST_F(GameObjectTest, JoiningComponentsAreEnabledThenInitialisedThenStartedThenUpdated) {
    add("a");
    add("b");
    EXPECT_EQ(log, (CallLog{"a.attach", "b.attach"}));
    log.clear();

    object.update(sf::milliseconds(16));

    // A phase finishes for both joining components before the next begins, so b is enabled before
    // a is initialised.
    EXPECT_EQ(log, (CallLog{"a.onEnable", "b.onEnable", "a.init", "b.init", "a.start", "b.start",
                            "a.update", "b.update"}));
}

TEST_F(GameObjectTest, EveryJoiningComponentIsVisibleFromTheFirstOnEnable) {
    RecordingComponent* first = add("a");
    add("b");
    // Both flags start at the value that fails, so a hook that never runs cannot pass the test.
    bool seenInAttach = true;
    bool seenInOnEnable = false;
    first->hook = [&](const std::string& call) {
        if (call == "onEnable") {
            seenInOnEnable = object.components.size() == 3;
        }
    };
    auto third = std::make_unique<RecordingComponent>("c", log);
    // Set before addComponent, since attach is called from inside it. At that point a and b are
    // still pending, so the lookup finds nothing.
    third->hook = [&](const std::string& call) {
        if (call == "attach") {
            seenInAttach = object.getComponent<RecordingComponent>() != nullptr;
        }
    };
    object.addComponent(std::move(third));

    object.update(sf::Time::Zero);

    EXPECT_FALSE(seenInAttach);
    EXPECT_TRUE(seenInOnEnable);
}

struct BaseBehaviour : Component {};
struct DerivedBehaviour : BaseBehaviour {};

TEST_F(GameObjectTest, GetComponentMatchesTheExactTypeOfLiveComponentsOnly) {
    auto* derived = object.addComponent(std::make_unique<DerivedBehaviour>());
    EXPECT_EQ(object.getComponent<DerivedBehaviour>(), nullptr) << "pending components are hidden";

    object.update(sf::Time::Zero);

    EXPECT_EQ(object.getComponent<DerivedBehaviour>(), derived);
    // The match ignores inheritance: a live derived component does not answer to its base class.
    EXPECT_EQ(object.getComponent<BaseBehaviour>(), nullptr);
}

TEST_F(GameObjectTest, AComponentCopiedIntoItsBaseClassIsFoundAsTheBaseClass) {
    auto* derived = object.addComponent(std::make_unique<DerivedBehaviour>());
    object.update(sf::Time::Zero);
    ASSERT_EQ(object.getComponent<DerivedBehaviour>(), derived);

    // Copied once the original's class has been looked up.
    auto* sliced = object.addComponent(std::make_unique<BaseBehaviour>(*derived));
    object.update(sf::Time::Zero);

    // Had the copy carried over a class remembered by the original, it would answer to
    // DerivedBehaviour here.
    EXPECT_EQ(object.getComponent<BaseBehaviour>(), sliced);
    EXPECT_EQ(object.getComponent<DerivedBehaviour>(), derived);
}

TEST_F(GameObjectTest, SetActiveRoundTripDisablesAndReenablesEveryLiveComponent) {
    add("a");
    RecordingComponent* b = add("b");
    object.update(sf::Time::Zero);
    b->setEnabled(false);
    log.clear();

    object.setActive(false);
    object.setActive(false);
    object.setActive(true);

    // The second setActive(false) adds nothing, and b has no onDisable because it was already off.
    EXPECT_EQ(log, (CallLog{"a.onDisable", "a.onEnable", "b.onEnable"}));
    EXPECT_TRUE(b->enabled) << "turning the owner on enables components disabled on their own";
}

TEST_F(GameObjectTest, InactiveObjectNeitherUpdatesNorJoinsItsNewComponents) {
    GameObjectManager& manager = GameObjectManager::instance();
    auto owned = std::make_unique<GameObject>("inactive");
    GameObject* inactive = manager.add(std::move(owned));
    inactive->addComponent(std::make_unique<RecordingComponent>("pending", log));
    inactive->setActive(false);
    manager.update(sf::Time::Zero);
    // An inactive owner is skipped by the manager's update, so its component stays pending until
    // the owner is on again.
    EXPECT_EQ(only(log, "init"), CallLog{});
    EXPECT_EQ(inactive->newComponents.size(), 1u);

    inactive->setActive(true);
    manager.update(sf::Time::Zero);
    EXPECT_EQ(only(log, "init"), CallLog{"pending.init"});
}

TEST_F(GameObjectTest, ComponentAddedWhileJoiningWaitsForTheNextUpdate) {
    RecordingComponent* a = add("a");
    a->hook = [&](const std::string& call) {
        if (call == "init") {
            object.addComponent(std::make_unique<RecordingComponent>("late", log));
        }
    };
    object.update(sf::Time::Zero);
    EXPECT_EQ(only(log, "init"), CallLog{"a.init"});
    // Added while a was joining, late goes to the waiting list and not into the round under way.
    EXPECT_EQ(object.newComponents.size(), 1u);

    a->hook = nullptr;
    object.update(sf::Time::Zero);
    EXPECT_EQ(only(log, "init"), (CallLog{"a.init", "late.init"}));
}

TEST_F(GameObjectTest, DestructionDisablesEnabledComponentsThenDeletesChildrenPendingAndLive) {
    {
        auto owner = std::make_unique<GameObject>("owner");
        owner->addComponent(std::make_unique<RecordingComponent>("a", log));
        owner->addComponent(std::make_unique<RecordingComponent>("off", log));
        owner->addComponent(std::make_unique<RecordingComponent>("b", log));
        owner->update(sf::Time::Zero);
        owner->components[1]->setEnabled(false);
        auto child = std::make_unique<GameObject>("child");
        child->addComponent(std::make_unique<RecordingComponent>("child", log));
        // Makes the child's component live, so that it logs onDisable when the owner goes.
        child->update(sf::Time::Zero);
        owner->children.push_back(std::move(child));
        owner->addComponent(std::make_unique<RecordingComponent>("pending", log));
        log.clear();
    }

    // "off" was already disabled and "pending" was never enabled, so both are only deleted.
    EXPECT_EQ(log, (CallLog{"a.onDisable", "b.onDisable", "child.onDisable", "child.destroyed",
                            "pending.destroyed", "a.destroyed", "off.destroyed", "b.destroyed"}));
}

TEST_F(GameObjectTest, ChildrenUpdateAfterTheOwnersComponentsWhateverTheirActiveFlag) {
    add("a");
    auto child = std::make_unique<GameObject>("child");
    child->addComponent(std::make_unique<RecordingComponent>("child", log));
    child->setActive(false);
    object.children.push_back(std::move(child));

    object.update(sf::Time::Zero);

    // The owner passes its update on without regard to the child's active flag, unlike the
    // manager, which leaves an inactive object alone.
    EXPECT_EQ(only(log, "update"), (CallLog{"a.update", "child.update"}));
}

}  // namespace
