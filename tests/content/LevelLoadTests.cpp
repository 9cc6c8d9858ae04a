/*
 * Loads the real map once through MapLoader and then inspects the result in the shared
 * GameObjectManager. Named objects are looked up there first, and their components are checked
 * next, down to the players' input slots. Walls and spawns without a known name are found by
 * scanning all objects for the component.
 */
#include <gtest/gtest.h>

#include <SFML/System/Err.hpp>
#include <sstream>
#include <string>

#include "actors/Player.hpp"
#include "core/Controller.hpp"
#include "core/InputSlot.hpp"
#include "level/MapLoader.hpp"
#include "level/NoPointWall.hpp"
#include "level/ProjectileWall.hpp"
#include "level/Spawn.hpp"
#include "match/Pentagram.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/RealAssets.hpp"
#include "support/TestWorld.hpp"

namespace {

// The shipped level, built by the game's own loader: every picture found and
// every object a match looks up there, with the parts the match relies on.
TEST(LevelLoadTest, LoadsThroughTheMapLoaderWithEverythingTheMatchNeeds) {
    RealAssets assets;
    TestWorld world;
    // Both pads are connected before the map loads, and the loop over the players then expects
    // each input slot to be ready.
    world.pads.connect(0);
    world.pads.connect(1);
    std::ostringstream log;
    // SFML writes its complaints to this stream, so swapping its buffer collects them for the
    // search and the failure messages below.
    std::streambuf* previous = sf::err().rdbuf(log.rdbuf());
    GameObject* map = MapLoader::instance().loadMap("../assets/Map.tmx", {0.f, 0.f});
    // The old buffer goes back before the first assertion. A failing ASSERT leaves the test at
    // once, and SFML would then keep writing into the destroyed log.
    sf::err().rdbuf(previous);

    ASSERT_NE(map, nullptr) << log.str();
    EXPECT_EQ(log.str().find("Could not load texture"), std::string::npos) << log.str();
    auto& objects = GameObjectManager::instance();
    ASSERT_NE(map->getComponent<RigidBody>(), nullptr);
    EXPECT_TRUE(map->getComponent<RigidBody>()->isStatic);
    for (const char* name : {"Player 1", "Player 2"}) {
        GameObject* player = objects.find(name);
        ASSERT_NE(player, nullptr) << name;
        ASSERT_NE(player->getComponent<Player>(), nullptr) << name;
        ASSERT_NE(player->getComponent<Player>()->input, nullptr) << name;
        EXPECT_TRUE(player->getComponent<Player>()->input->ready()) << name;
        EXPECT_EQ(player->getComponent<RigidBody>()->layer, 8) << name;
    }
    EXPECT_EQ(objects.find("Player 1")->getComponent<Player>()->input->index, 0);
    GameObject* pentagram = objects.find("Pentagram");
    ASSERT_NE(pentagram, nullptr);
    ASSERT_NE(pentagram->getComponent<Pentagram>(), nullptr);
    EXPECT_GE(pentagram->getComponent<Pentagram>()->routePoints.size(), 6u);
    EXPECT_GE(objects.findAll("Candle").size(), 3u);
    GameObject* birdWall = objects.find("Bird Wall");
    ASSERT_NE(birdWall, nullptr);
    ASSERT_NE(birdWall->getComponent<RigidBody>(), nullptr);
    EXPECT_EQ(birdWall->getComponent<RigidBody>()->layer, 2);
    EXPECT_TRUE(birdWall->getComponent<RigidBody>()->isStatic);
    ASSERT_NE(objects.find("No Point Wall"), nullptr);
    EXPECT_NE(objects.find("No Point Wall")->getComponent<NoPointWall>(), nullptr);
    bool knifeWall = false;
    bool spawn = false;
    // One matching object is enough: once a flag is true, the || keeps it true and skips further
    // lookups.
    for (const auto& object : objects.objects) {
        knifeWall = knifeWall || object->getComponent<ProjectileWall>() != nullptr;
        spawn = spawn || object->getComponent<Spawn>() != nullptr;
    }
    EXPECT_TRUE(knifeWall);
    EXPECT_TRUE(spawn);
}

}  // namespace
