/*
 * Checks which map properties have a component builder and what that builder attaches to a game
 * object. Most tests look a builder up in the factory of the MapLoader singleton and run it by
 * hand through build(), which leaves the new component in the object's newComponents queue. The
 * last test loads a whole level, after which the component is found in the object's components
 * list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "level/ComponentFactory.hpp"
#include "level/LevelFiles.hpp"
#include "level/MapLoader.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace levelfiles;

// A name given twice keeps its last value, as each pair is assigned in turn.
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
    // A property without a builder fails here but does not end the test; the object comes back
    // with no component, which the callers' asserts on the queue then catch.
    EXPECT_NE(builder, nullptr) << property;
    if (builder != nullptr) {
        builder(object, ObjectGroup{}, *owner);
    }
    // The caller must keep the owner for as long as it looks at the component, which belongs to it
    // and points back to it.
    return owner;
}

// Reads components and not newComponents, so a component that is still queued does not show up.
// The names are the compiler's own and can be compared only with other typeid names from the same
// build.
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

// The scenery's one builder; the match reads the other "c_" properties itself.
TEST_F(ComponentFactoryTest, TheSpriteIsTheOneBuilder) {
    const ComponentFactory& factory = MapLoader::instance().factory;

    // Asserted before begin() is dereferenced, which must not happen on an empty collection.
    ASSERT_EQ(factory.builders.size(), 1u);
    EXPECT_EQ(factory.builders.begin()->first, "c_spriteRenderer");
}

TEST_F(ComponentFactoryTest, SpriteIsBuiltWhateverThePropertysValue) {
    // The presence of the property is what asks for a sprite: even "false" and "0" build one.
    for (const char* value : {"", "false", "0"}) {
        const std::unique_ptr<GameObject> owner =
            build("c_spriteRenderer",
                  objectWith({{"c_spriteRenderer", value}, {"filename", "Textures/sheet.png"}}));
        ASSERT_EQ(owner->newComponents.size(), 1u) << value;
        // typeid on the dereferenced pointer gives the object's actual type, so a class derived
        // from SpriteRenderer would not pass.
        EXPECT_EQ(typeid(*owner->newComponents[0]), typeid(SpriteRenderer)) << value;
    }
}

TEST_F(ComponentFactoryTest, NamesDifferingOnlyInCaseMatchNothing) {
    const ComponentFactory& factory = MapLoader::instance().factory;
    // Only "c_spriterenderer" differs from the registered name by case alone. The others have no
    // builder in any spelling, and the list also covers a trailing space, a missing prefix and an
    // empty name.
    for (const char* name :
         {"C_wall", "c_Wall", "C_rigidbody", "c_RigidBody", "c_spriterenderer", "c_Pentagram",
          "c_birdwall", "c_noPointWall", "c_pentagram ", "rigidbody", ""}) {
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

TEST_F(ComponentFactoryTest, LoaderBuildsTheSpriteAndIgnoresEveryOtherProperty) {
    ErrCapture err;
    // The one property with a builder stands among others without one, some starting with "c_" and
    // some not, so the single component expected below shows that the rest add nothing.
    const std::string object = R"(<object name="Thing" x="1" y="1">)" +
                               propertiesWith({{"c_spriteRenderer", ""},
                                               {"filename", "Textures/sheet.png"},
                                               {"c_rigidbody", ""},
                                               {"c_rigidbody_mass", "1"},
                                               {"C_rigidbody", ""},
                                               {"c_unknown", ""},
                                               {"speed", "5"}}) +
                               "</object>";
    MapLoader::instance().loadScenery(writeLevel(mapWith(groupWith("Things", object))), {0.f, 0.f});

    GameObject* thing = GameObjectManager::instance().find("Thing");
    ASSERT_NE(thing, nullptr);
    // The whole list is compared, so both an extra component and a second sprite would fail.
    EXPECT_EQ(typesOf(*thing), (std::vector<std::string>{typeid(SpriteRenderer).name()}));
}

}  // namespace
