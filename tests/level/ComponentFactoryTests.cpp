/*
 * Checks how the properties of a map object are turned into components. Some tests call build(),
 * which runs a single builder on a fresh object and leaves the results queued in newComponents.
 * Others write a small level to a temporary file, load it with the map loader and look at the
 * components of the objects it created. The second way also covers what a single builder can't
 * show: the order in which builders run and how player slots are handed out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "actors/Player.hpp"
#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "level/BirdWall.hpp"
#include "level/ComponentFactory.hpp"
#include "level/LevelFiles.hpp"
#include "level/MapLoader.hpp"
#include "level/NoPointWall.hpp"
#include "level/ProjectileWall.hpp"
#include "level/Spawn.hpp"
#include "level/Wall.hpp"
#include "match/Pentagram.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/RigidBody.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace levelfiles;

// A name given twice keeps its last value, since each pair is assigned into the properties.
MapObject objectWith(const std::vector<std::pair<std::string, std::string>>& properties) {
    MapObject object;
    object.name = "Thing";
    for (const auto& [name, value] : properties) {
        object.properties[name] = value;
    }
    return object;
}

// Runs the builder registered under the property name on a fresh object.
std::unique_ptr<GameObject> build(const std::string& property, const MapObject& object) {
    auto owner = std::make_unique<GameObject>(object.name);
    const ComponentFactory& factory = MapLoader::instance().factory;
    ComponentBuilder builder = factory.find(property);
    // An EXPECT, because ASSERT macros can't be used in a function that returns a value. With no
    // builder the test goes on with an object that has no components, which is why callers check
    // the queue before reading it.
    EXPECT_NE(builder, nullptr) << property;
    if (builder != nullptr) {
        builder(object, ObjectGroup{}, *owner);
    }
    return owner;
}

// Looks at components, not at the queue in newComponents, so it suits objects that came from the
// loader. The text of name() differs between compilers and should only be compared with other
// name() results.
std::vector<std::string> typesOf(const GameObject& owner) {
    std::vector<std::string> types;
    for (const auto& component : owner.components) {
        types.push_back(typeid(*component).name());
    }
    return types;
}

class ComponentFactoryTest : public ::testing::Test {
protected:
    TestWorld world;
};

TEST_F(ComponentFactoryTest, EveryPropertyBuildsItsComponentLast) {
    struct Case {
        const char* property;
        const std::type_info& type;
    };
    const Case cases[] = {
        {"c_spriteRenderer", typeid(SpriteRenderer)},
        {"c_rigidbody", typeid(RigidBody)},
        {"c_player", typeid(Player)},
        {"c_spawn", typeid(Spawn)},
        {"c_wall", typeid(Wall)},
        {"c_pentagram", typeid(Pentagram)},
        {"c_birdWall", typeid(BirdWall)},
        {"c_projectileWall", typeid(ProjectileWall)},
        {"c_nopointwall", typeid(NoPointWall)},
    };
    // Fails when a builder is registered without a row in the table above, so the table stays
    // complete.
    EXPECT_EQ(MapLoader::instance().factory.builders.size(), std::size(cases));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // A sprite needs its picture's name; the others need no property.
        const bool sprite = std::string(c.property) == "c_spriteRenderer";
        const std::unique_ptr<GameObject> owner = build(
            c.property, sprite ? objectWith({{"filename", "Textures/sheet.png"}}) : objectWith({}));
        // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
        // was queued.
        ASSERT_FALSE(owner->newComponents.empty());
        // Only the last entry is compared, because attaching a component may queue others before
        // it, as the pentagram does.
        EXPECT_EQ(typeid(*owner->newComponents.back()), c.type);
        EXPECT_EQ(owner->newComponents.back()->gameObject, owner.get());
    }
}

TEST_F(ComponentFactoryTest, WallIsBuiltWhateverThePropertysValue) {
    // The builder is picked by the property's name alone, so even "false" makes a wall.
    for (const char* value : {"", "false", "0"}) {
        const std::unique_ptr<GameObject> owner = build("c_wall", objectWith({{"c_wall", value}}));
        ASSERT_EQ(owner->newComponents.size(), 1u) << value;
        EXPECT_EQ(typeid(*owner->newComponents[0]), typeid(Wall)) << value;
    }
}

TEST_F(ComponentFactoryTest, NamesDifferingOnlyInCaseMatchNothing) {
    const ComponentFactory& factory = MapLoader::instance().factory;
    for (const char* name :
         {"C_wall", "c_Wall", "C_rigidbody", "c_RigidBody", "c_spriterenderer", "c_Pentagram",
          "c_birdwall", "c_noPointWall", "c_pentagram ", "rigidbody", ""}) {
        // Besides changed case, the list holds a trailing space, a missing prefix and an empty
        // name: the lookup compares the whole name exactly.
        EXPECT_EQ(factory.find(name), nullptr) << name;
    }
}

TEST_F(ComponentFactoryTest, BuilderAttachesItsComponentAndQueuesIt) {
    const std::unique_ptr<GameObject> owner =
        build("c_spriteRenderer", objectWith({{"filename", "Textures/sheet.png"}}));

    ASSERT_EQ(owner->newComponents.size(), 1u);
    auto* sprite = dynamic_cast<SpriteRenderer*>(owner->newComponents[0].get());
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->gameObject, owner.get());
    EXPECT_EQ(sprite->filename, "Textures/sheet.png");
}

TEST_F(ComponentFactoryTest, RigidBodyReadsItsMass) {
    const std::unique_ptr<GameObject> owner =
        build("c_rigidbody", objectWith({{"c_rigidbody", "false"}, {"c_rigidbody_mass", "4"}}));

    ASSERT_EQ(owner->newComponents.size(), 1u);
    auto* body = dynamic_cast<RigidBody*>(owner->newComponents[0].get());
    ASSERT_NE(body, nullptr);
    // The body keeps the inverse of the mass: 1 / 4 = 0.25. The value "false" of c_rigidbody
    // itself doesn't stop the body from being built.
    EXPECT_FLOAT_EQ(body->inverseMass, 0.25f);
    // Only a collider flags the object as having a body.
    EXPECT_FALSE(owner->hasRigidBody);
}

TEST_F(ComponentFactoryTest, PentagramSpeedIsReadAsAWholeNumberAboveZero) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> properties;
        float speed;
    };
    // Not above 0, it would never arrive: the standard speed stays.
    const Case cases[] = {
        {{{"speed", "150"}}, 150.f},
        {{{"speed", "7.9"}}, 7.f},
        {{{"speed", "  42 px"}}, 42.f},
        {{{"speed", "-3"}}, Pentagram::standardSpeed},
        {{{"speed", "0"}}, Pentagram::standardSpeed},
        {{{"speed", "10000"}}, 10000.f},
        {{{"speed", "10001"}}, Pentagram::standardSpeed},
        {{}, Pentagram::standardSpeed},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<GameObject> owner = build("c_pentagram", objectWith(c.properties));
        Pentagram* pentagram = nullptr;
        for (const auto& component : owner->newComponents) {
            // The pentagram shares the queue with the components it brings along, so it is
            // searched by type rather than by position.
            if (auto* found = dynamic_cast<Pentagram*>(component.get())) {
                pentagram = found;
            }
        }
        ASSERT_NE(pentagram, nullptr);
        // Reading stops at the first character that is no digit, so "7.9" gives 7 and "  42 px"
        // gives 42. 10000 is still accepted; 10001 falls back to the standard speed, as do 0, -3
        // and a missing property.
        EXPECT_FLOAT_EQ(pentagram->levelSpeed, c.speed);
        EXPECT_TRUE(pentagram->route.empty());
        EXPECT_TRUE(pentagram->routePoints.empty());
    }
}

TEST_F(ComponentFactoryTest, PentagramSpeedThatIsNoNumberThrowsTheConversionMessage) {
    try {
        build("c_pentagram", objectWith({{"speed", "fast"}}));
        // Reached only if nothing was thrown. An exception of another type isn't caught here and
        // fails the test as well.
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        // Compared word for word. This is the wording of the Visual C++ library; other standard
        // libraries phrase it differently.
        EXPECT_STREQ(error.what(), "invalid stoi argument");
    }
    try {
        // Well formed but above 2147483647, the largest 32-bit int, so the error is a range error
        // and not an invalid argument.
        build("c_pentagram", objectWith({{"speed", "99999999999"}}));
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "stoi argument out of range");
    }
}

TEST_F(ComponentFactoryTest, PentagramAttachQueuesItsSpriteAndColliderFirst) {
    const std::unique_ptr<GameObject> owner = build("c_pentagram", objectWith({}));

    // The three helpers stand ahead of the pentagram, so code that walks the queue in order meets
    // them first.
    ASSERT_EQ(owner->newComponents.size(), 4u);
    EXPECT_EQ(typeid(*owner->newComponents[0]), typeid(AnimationComponent));
    EXPECT_EQ(typeid(*owner->newComponents[1]), typeid(RigidBody));
    EXPECT_EQ(typeid(*owner->newComponents[2]), typeid(CircleCollider));
    EXPECT_EQ(typeid(*owner->newComponents[3]), typeid(Pentagram));
}

TEST_F(ComponentFactoryTest, PlayersTakeThePlayerSlotsInMapOrder) {
    // Holds back what loading writes to SFML's error stream, and restores the stream when the test
    // ends.
    ErrCapture err;
    // A single pad for two players: it makes slot 0 ready and leaves slot 1 without one.
    world.pads.connect(7);
    const std::string players = R"(<object name="Player 1" x="10" y="10">)" +
                                propertiesWith({{"c_player", ""}}) + "</object>" +
                                R"(<object name="Player 2" x="40" y="10">)" +
                                propertiesWith({{"c_player", ""}}) + "</object>";
    MapLoader::instance().loadMap(writeLevel(mapWith(groupWith("Players", players))), {0.f, 0.f});

    Player* first = GameObjectManager::instance().find("Player 1")->getComponent<Player>();
    Player* second = GameObjectManager::instance().find("Player 2")->getComponent<Player>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Compares addresses: the player must point at the manager's own slot, not at a copy. Player 1
    // stands first in the level's text and so gets slot 0.
    EXPECT_EQ(first->input, &InputManager::instance().slot(0));
    EXPECT_TRUE(first->input->ready());
    // The second slot is handed out without a pad: that player stands still.
    EXPECT_EQ(second->input, &InputManager::instance().slot(1));
    EXPECT_FALSE(second->input->ready());
}

TEST_F(ComponentFactoryTest, PlayerIsBuiltBeforeItsSpriteRenderer) {
    ErrCapture err;
    const std::string object =
        R"(<object name="Player 1" x="10" y="10">)" +
        propertiesWith(
            {{"c_spriteRenderer", ""}, {"filename", "Textures/sheet.png"}, {"c_player", ""}}) +
        "</object>";
    MapLoader::instance().loadMap(writeLevel(mapWith(groupWith("Players", object))), {0.f, 0.f});

    GameObject* player = GameObjectManager::instance().find("Player 1");
    ASSERT_NE(player, nullptr);
    // The component count serves as "not found", since no index can reach it; the ASSERT_LT checks
    // below rely on this.
    std::size_t playerAt = player->components.size();
    std::size_t spriteAt = player->components.size();
    for (std::size_t i = 0; i < player->components.size(); ++i) {
        // typeid compares the exact type, which makes the static_cast below valid. The file name
        // then singles out the sprite asked for by the map from any other sprite renderer on the
        // player.
        const std::type_info& type = typeid(*player->components[i]);
        if (type == typeid(Player)) {
            playerAt = i;
        } else if (type == typeid(SpriteRenderer) &&
                   static_cast<SpriteRenderer*>(player->components[i].get())->filename ==
                       "Textures/sheet.png") {
            spriteAt = i;
        }
    }
    ASSERT_LT(playerAt, player->components.size());
    ASSERT_LT(spriteAt, player->components.size());
    // The level lists c_spriteRenderer first, yet c_player sorts before it by name, and that order
    // decides.
    EXPECT_LT(playerAt, spriteAt);
}

TEST_F(ComponentFactoryTest, LoaderRunsBuildersInPropertyNameOrderAndIgnoresOthers) {
    ErrCapture err;
    const std::string object = R"(<object name="Thing" x="1" y="1">)" +
                               propertiesWith({{"c_spriteRenderer", ""},
                                               {"filename", "Textures/sheet.png"},
                                               {"c_rigidbody", ""},
                                               {"c_rigidbody_mass", "1"},
                                               {"C_rigidbody", ""},
                                               {"c_unknown", ""},
                                               {"speed", "5"}}) +
                               "</object>";
    MapLoader::instance().loadMap(writeLevel(mapWith(groupWith("Things", object))), {0.f, 0.f});

    GameObject* thing = GameObjectManager::instance().find("Thing");
    ASSERT_NE(thing, nullptr);
    // c_rigidbody comes before c_spriteRenderer by name although it is written later. C_rigidbody
    // and c_unknown match no builder and leave no trace, and the mass, file name and speed are
    // only values for builders to read.
    EXPECT_EQ(typesOf(*thing),
              (std::vector<std::string>{typeid(RigidBody).name(), typeid(SpriteRenderer).name()}));
}

}  // namespace
