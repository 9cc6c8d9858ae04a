/*
 * Checks the life of objects in the GameObjectManager: waiting, joining, being found by name,
 * being updated and being deleted. spawn() gives an object a RecordingComponent that writes its
 * calls to a shared log as "name.call", so a test can compare the exact order of events. New
 * objects wait in newObjects until an update takes them into objects, and destroy() marks an
 * object that a later walk over the list deletes. Hooks on the components let tests destroy,
 * spawn, clear or throw in the middle of such a walk.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "scene/GameObjectManager.hpp"
#include "support/RecordingComponent.hpp"
#include "support/TestWorld.hpp"

namespace {

class GameObjectManagerTest : public ::testing::Test {
protected:
    // The manager owns the object, so the returned pointer dangles once the object is deleted.
    // Adding the component already writes an "attach" entry to the log.
    GameObject* spawn(const std::string& name) {
        auto object = std::make_unique<GameObject>(name);
        object->addComponent(std::make_unique<RecordingComponent>(name, log));
        return manager.add(std::move(object));
    }

    CallLog log;  // outlives the world, whose reset deletes recording components
    TestWorld world;
    GameObjectManager& manager = GameObjectManager::instance();
};

TEST_F(GameObjectManagerTest, NewObjectsAreFoundOnlyAfterTheNextUpdate) {
    GameObject* first = spawn("Pentagram Point");
    EXPECT_EQ(manager.find("Pentagram Point"), nullptr);

    manager.update(sf::Time::Zero);
    GameObject* second = spawn("Pentagram Point");
    manager.update(sf::Time::Zero);

    // With two objects of one name, find gives the one that joined first, and findAll keeps the
    // joining order.
    EXPECT_EQ(manager.find("Pentagram Point"), first);
    EXPECT_EQ(manager.findAll("Pentagram Point"), (std::vector<GameObject*>{first, second}));
    EXPECT_TRUE(manager.findAll("pentagram point").empty()) << "names match exactly";
}

// Names are asked for in every frame; each answer must follow objects
// joining and leaving, whatever was asked before.
TEST_F(GameObjectManagerTest, FindFollowsObjectsJoiningAndLeaving) {
    // Asked before the object exists, so a remembered "not found" would show up as a wrong answer
    // after the joining.
    EXPECT_EQ(manager.find("Player 1"), nullptr);
    GameObject* first = spawn("Player 1");
    manager.update(sf::Time::Zero);
    EXPECT_EQ(manager.find("Player 1"), first);

    GameObject* second = spawn("Player 1");
    manager.update(sf::Time::Zero);
    EXPECT_EQ(manager.find("Player 1"), first);

    first->destroy();
    manager.update(sf::Time::Zero);
    EXPECT_EQ(manager.find("Player 1"), second);

    second->destroy();
    manager.update(sf::Time::Zero);
    EXPECT_EQ(manager.find("Player 1"), nullptr);

    GameObject* third = spawn("Player 1");
    manager.update(sf::Time::Zero);
    EXPECT_EQ(manager.find("Player 1"), third);
    // Outside a walk clear() works at once, so the name must be gone without another update.
    manager.clear();
    EXPECT_EQ(manager.find("Player 1"), nullptr);
}

TEST_F(GameObjectManagerTest, FindAnswersRightForMoreNamesThanItRemembers) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 40; ++i) {
        made.push_back(spawn("object " + std::to_string(i)));
    }
    manager.update(sf::Time::Zero);
    // In the second round each name is asked for again after 39 others, so an answer that was
    // pushed out in between must be looked up anew.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 40; ++i) {
            EXPECT_EQ(manager.find("object " + std::to_string(i)), made[i]) << i;
        }
    }
}

TEST_F(GameObjectManagerTest, MarkedObjectAndItsSuccessorAreBothDeletedInOneWalk) {
    spawn("a");
    GameObject* b = spawn("b");
    GameObject* c = spawn("c");
    spawn("d");
    manager.update(sf::Time::Zero);
    // Drops the entries from attaching and joining, so the log below holds those of one walk.
    log.clear();

    // Two neighbours are marked because deleting b moves c into its place. A walk that then
    // stepped on would skip c; d must still get its update.
    b->destroy();
    c->destroy();
    manager.update(sf::Time::Zero);

    EXPECT_EQ(log, (CallLog{"a.update", "b.onDisable", "b.destroyed", "c.onDisable", "c.destroyed",
                            "d.update"}));
    EXPECT_EQ(manager.objects.size(), 2u);
}

TEST_F(GameObjectManagerTest, MarkingDuringTheWalkDeletesLaterObjectsNowAndEarlierOnesNextFrame) {
    GameObject* a = spawn("a");
    GameObject* b = spawn("b");
    GameObject* c = spawn("c");
    spawn("d");
    manager.update(sf::Time::Zero);
    log.clear();

    // spawn() gives the object a RecordingComponent as its first component, which makes this cast
    // valid.
    auto* bComponent = static_cast<RecordingComponent*>(b->components[0].get());
    bComponent->hook = [&](const std::string& call) {
        if (call == "update") {
            a->destroy();
            b->destroy();
            c->destroy();
        }
    };
    // When b marks them, a has been passed and b is still running its own update, so both stay
    // until the next walk. c lies ahead and is deleted before it is updated.
    manager.update(sf::Time::Zero);
    EXPECT_EQ(log, (CallLog{"a.update", "b.update", "c.onDisable", "c.destroyed", "d.update"}));

    bComponent->hook = nullptr;
    log.clear();
    manager.update(sf::Time::Zero);
    EXPECT_EQ(log,
              (CallLog{"a.onDisable", "a.destroyed", "b.onDisable", "b.destroyed", "d.update"}));
}

TEST_F(GameObjectManagerTest, InactiveObjectsAreStillDeletedWhenMarked) {
    GameObject* sleeper = spawn("sleeper");
    manager.update(sf::Time::Zero);
    // An inactive object gets no updates, but the walk must still look at its mark.
    sleeper->setActive(false);
    sleeper->destroy();

    manager.update(sf::Time::Zero);

    EXPECT_TRUE(manager.objects.empty());
}

TEST_F(GameObjectManagerTest, ObjectCreatedByAnUpdateJoinsAtTheNextFrame) {
    GameObject* parent = spawn("parent");
    manager.update(sf::Time::Zero);
    static_cast<RecordingComponent*>(parent->components[0].get())->hook =
        [&](const std::string& call) {
            // The hook runs in each later update too. This condition keeps it from spawning a
            // second object while the first one waits or lives.
            if (call == "update" && manager.find("spawned") == nullptr &&
                manager.newObjects.empty()) {
                spawn("spawned");
            }
        };
    log.clear();

    manager.update(sf::Time::Zero);
    // "spawned.attach" comes from building the object inside the hook; its first update has to
    // wait for the next frame.
    EXPECT_EQ(log, (CallLog{"parent.update", "spawned.attach"}));
    manager.update(sf::Time::Zero);
    EXPECT_EQ(log.back(), "spawned.update");
}

TEST_F(GameObjectManagerTest, ClearingFromInsideAnUpdateDeletesTheSceneSafelyAfterTheWalk) {
    GameObject* switcher = spawn("switcher");
    spawn("other");
    manager.update(sf::Time::Zero);
    static_cast<RecordingComponent*>(switcher->components[0].get())->hook =
        [&](const std::string& call) {
            if (call == "update") {
                // Deleting here would destroy the component whose hook is still running. The
                // objects can no longer be found, but their deletion waits until the walk is over,
                // and "other" gets no update any more.
                manager.clear();
                EXPECT_EQ(manager.find("other"), nullptr);
            }
        };
    log.clear();

    manager.update(sf::Time::Zero);

    EXPECT_TRUE(manager.objects.empty());
    EXPECT_EQ(log, (CallLog{"switcher.update", "switcher.onDisable", "switcher.destroyed",
                            "other.onDisable", "other.destroyed"}));
}

TEST_F(GameObjectManagerTest, AfterAnUpdateThrowsClearDeletesAtOnce) {
    GameObject* thrower = spawn("thrower");
    manager.update(sf::Time::Zero);
    static_cast<RecordingComponent*>(thrower->components[0].get())->hook =
        [](const std::string& call) {
            if (call == "update") {
                throw std::runtime_error("broken level");
            }
        };
    // The exception leaves the walk half-way. The manager must not go on believing that it is
    // inside one, or clear() would put the deletion off instead of doing it now.
    EXPECT_THROW(manager.update(sf::Time::Zero), std::runtime_error);
    log.clear();

    manager.clear();

    EXPECT_EQ(log, (CallLog{"thrower.onDisable", "thrower.destroyed"}));
}

TEST_F(GameObjectManagerTest, ClearKeepsObjectsThatHaveNotJoined) {
    spawn("live");
    manager.update(sf::Time::Zero);
    spawn("pending");

    manager.clear();

    EXPECT_TRUE(manager.objects.empty());
    // An ASSERT, because the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(manager.newObjects.size(), 1u);
    EXPECT_EQ(manager.newObjects[0]->name, "pending");
}

TEST_F(GameObjectManagerTest, DiscardWaitingDeletesOnlyObjectsThatHaveNotJoined) {
    GameObject* live = spawn("live");
    manager.update(sf::Time::Zero);
    spawn("pending");
    log.clear();

    // Called between updates, so "pending" is deleted straight from the waiting list and the
    // update that follows reaches "live" alone.
    manager.discardWaiting();
    manager.update(sf::Time::Zero);

    EXPECT_TRUE(manager.newObjects.empty());
    ASSERT_EQ(manager.objects.size(), 1u);
    EXPECT_EQ(manager.objects[0].get(), live);
    EXPECT_EQ(log, (CallLog{"pending.destroyed", "live.update"}))
        << "the waiting object never joined, so it was never enabled";
}

}  // namespace
