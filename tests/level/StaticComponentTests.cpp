/*
 * Checks how the wall and spawn components change the RigidBody of the object they sit on once
 * they start. The parameterised test puts a body with known values on an object, adds one or more
 * components, runs a scene update and compares the layer, the ignored layers and the static flag.
 * Two further tests cover a body that arrives later with a collider, and no body at all.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "level/BirdWall.hpp"
#include "level/NoPointWall.hpp"
#include "level/ProjectileWall.hpp"
#include "level/Spawn.hpp"
#include "level/Wall.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/RigidBody.hpp"
#include "scene/GameObject.hpp"
#include "support/Scene.hpp"
#include "support/TestWorld.hpp"

namespace {

using Maker = std::function<std::unique_ptr<Component>()>;

// Cases hold makers instead of components because GoogleTest copies its parameters and a
// unique_ptr cannot be copied. Each call of the maker gives a new component.
template <class T>
Maker make() {
    return [] { return std::make_unique<T>(); };
}

// Vectors compare by order too, so ignoredLayers also fixes where a new entry goes: at the end.
struct BodyState {
    int layer;
    std::vector<int> ignoredLayers;
    bool isStatic;
};

struct StaticCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    std::string name;
    std::vector<Maker> components;
    BodyState before;
    BodyState after;
};

// Lets GoogleTest print a case by name in its messages instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const StaticCase& c) {
    return out << c.name;
}

class StaticComponentTest : public ::testing::TestWithParam<StaticCase> {
protected:
    TestWorld world;
};

TEST_P(StaticComponentTest, StartConfiguresTheOwnersBody) {
    const StaticCase& c = GetParam();
    GameObject* object = spawn("static");
    auto made = std::make_unique<RigidBody>();
    made->layer = c.before.layer;
    made->ignoredLayers = c.before.ignoredLayers;
    made->isStatic = c.before.isStatic;
    RigidBody* body = object->addComponent(std::move(made));
    for (const Maker& maker : c.components) {
        object->addComponent(maker());
    }
    // Components start during the update, so the body keeps its "before" values until here.
    updateScene();
    EXPECT_EQ(body->layer, c.after.layer);
    EXPECT_EQ(body->ignoredLayers, c.after.ignoredLayers);
    EXPECT_EQ(body->isStatic, c.after.isStatic);
}

// The last case traces how they combine: from {2}, NoPointWall appends 1, ProjectileWall finds its
// 2 already there, BirdWall finds 1 and sets layer 2, and Spawn just turns the body static,
// leaving {2, 1}.
INSTANTIATE_TEST_SUITE_P(
    Components, StaticComponentTest,
    ::testing::Values(
        StaticCase{"WallChangesNothing", {make<Wall>()}, {5, {3, 7}, false}, {5, {3, 7}, false}},
        StaticCase{"BirdWall", {make<BirdWall>()}, {13, {}, false}, {2, {1}, true}},
        StaticCase{"BirdWallKeepsAnIgnoredLayerOne",
                   {make<BirdWall>()},
                   {13, {4, 1}, false},
                   {2, {4, 1}, true}},
        StaticCase{"ProjectileWallKeepsItsLayer",
                   {make<ProjectileWall>()},
                   {13, {}, false},
                   {13, {2}, true}},
        StaticCase{"NoPointWallKeepsItsLayer",
                   {make<NoPointWall>()},
                   {13, {6}, false},
                   {13, {6, 1}, true}},
        StaticCase{"SpawnOnlyTurnsStatic", {make<Spawn>()}, {13, {2}, false}, {13, {2}, true}},
        StaticCase{"BirdWallThenNoPointWallListOneOnce",
                   {make<BirdWall>(), make<NoPointWall>()},
                   {13, {}, false},
                   {2, {1}, true}},
        StaticCase{"EverythingOnOneBodyHasNoDuplicates",
                   {make<NoPointWall>(), make<ProjectileWall>(), make<BirdWall>(), make<Spawn>()},
                   {13, {2}, false},
                   {2, {2, 1}, true}}),
    [](const auto& info) { return info.param.name; });

class StaticComponentLifeTest : public ::testing::Test {
protected:
    TestWorld world;
};

// The wall must look for its body when it starts, not when it is added: at that moment the object
// has none.
TEST_F(StaticComponentLifeTest, BodyFromAColliderAddedAfterTheWallIsStillConfigured) {
    // A map object gets its "c_" components first and its collider later;
    // the wall starts only once both have joined.
    GameObject* object = spawn("Bird Wall");
    object->addComponent(std::make_unique<BirdWall>());
    auto box = std::make_unique<BoxCollider>();
    box->setSize({40, 40});
    object->addComponent(std::move(box));
    updateScene();
    RigidBody* body = object->getComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->layer, 2);
    EXPECT_EQ(body->ignoredLayers, std::vector<int>{1});
    EXPECT_TRUE(body->isStatic);
}

// The second update, a full second long, shows that running on without a body is harmless as well,
// not just starting.
TEST_F(StaticComponentLifeTest, WithoutABodyEveryComponentStartsAndDoesNothing) {
    GameObject* object = spawn("bare");
    object->addComponent(std::make_unique<Wall>());
    object->addComponent(std::make_unique<BirdWall>());
    object->addComponent(std::make_unique<ProjectileWall>());
    object->addComponent(std::make_unique<NoPointWall>());
    object->addComponent(std::make_unique<Spawn>());
    updateScene();
    updateScene(sf::seconds(1));
    EXPECT_EQ(object->components.size(), 5u);
    EXPECT_EQ(object->getComponent<RigidBody>(), nullptr);
}

}  // namespace
