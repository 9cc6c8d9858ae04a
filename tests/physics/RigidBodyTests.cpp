#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

#include "level/MapObject.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/PhysicsScene.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace physicsscene;

struct MassCase {
    std::string name;
    bool present;
    std::string text;
    float inverseMass;
    std::string errorLine;
};

std::ostream& operator<<(std::ostream& out, const MassCase& c) {
    return out << c.name;
}

class MassTest : public ::testing::TestWithParam<MassCase> {};

TEST_P(MassTest, ReadsTheMassProperty) {
    const MassCase& c = GetParam();
    MapObject object;
    object.properties["c_rigidbody"] = "";
    if (c.present) {
        object.properties["c_rigidbody_mass"] = c.text;
    }

    ::testing::internal::CaptureStderr();
    RigidBody body(object);
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_FLOAT_EQ(body.inverseMass, c.inverseMass);
    EXPECT_EQ(errors, c.errorLine);
    EXPECT_EQ(body.layer, 13);
    EXPECT_FALSE(body.isStatic);
}

// A mass of 0 or below would give an infinite or negative inverse mass.
const MassCase massCases[] = {
    {"Absent", false, "", 1.f, "No mass found for rigidbody\n"},
    {"Plain", true, "4", 0.25f, ""},
    {"LeadingSpaceAndSign", true, "  +400", 1.f / 400.f, ""},
    {"TrailingTextIgnored", true, "12abc", 1.f / 12.f, ""},
    {"Zero", true, "0", 1.f, "Rigidbody mass must be above 0, using 1 instead of 0\n"},
    {"Negative", true, "-5", 1.f, "Rigidbody mass must be above 0, using 1 instead of -5\n"},
};

INSTANTIATE_TEST_SUITE_P(Properties, MassTest, ::testing::ValuesIn(massCases),
                         [](const ::testing::TestParamInfo<MassCase>& info) {
                             return info.param.name;
                         });

TEST(MassProperty, NotANumberIsInvalidStoiArgument) {
    MapObject object;
    object.properties["c_rigidbody_mass"] = "abc";
    try {
        RigidBody body(object);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "invalid stoi argument");
    }
}

TEST(MassProperty, HugeNumberIsOutOfRange) {
    MapObject object;
    object.properties["c_rigidbody_mass"] = "99999999999999999999";
    try {
        RigidBody body(object);
        FAIL() << "no exception";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "stoi argument out of range");
    }
}

TEST(RigidBodyLife, ObserversAreTheOwnersObserverComponentsAtStart) {
    TestWorld world;
    GameObject* object = addObject("Player 1", {0.f, 0.f});
    RecordingObserver* before = addObserver(*object);
    addCircle(*object, 3.f);
    RecordingObserver* after = addObserver(*object);
    joinScene();
    RigidBody* body = bodyOf(*object);

    EXPECT_EQ(body->observers, (std::vector<IRigidBodyObserver*>{before, after}));

    addObserver(*object);
    joinScene();
    EXPECT_EQ(body->observers.size(), 2u);
}

TEST(RigidBodyLife, EnablingAndDisablingMovesItInAndOutOfTheBodyList) {
    TestWorld world;
    GameObject* object = addObject("bird", {0.f, 0.f});
    GameObject* other = addObject("bird", {0.f, 0.f});
    RigidBody* body = object->addComponent(std::make_unique<RigidBody>());
    RigidBody* otherBody = other->addComponent(std::make_unique<RigidBody>());
    // Switched off and on before joining: it must still enter the list once.
    body->setEnabled(false);
    body->setEnabled(true);
    joinScene();
    auto& bodies = PhysicsManager::instance().bodies;
    EXPECT_EQ(bodies, (std::vector<RigidBody*>{body, otherBody}));

    object->setActive(false);
    EXPECT_EQ(bodies, (std::vector<RigidBody*>{otherBody}));
    object->setActive(true);
    EXPECT_EQ(bodies, (std::vector<RigidBody*>{otherBody, body}));

    object->destroy();
    joinScene();
    EXPECT_EQ(bodies, (std::vector<RigidBody*>{otherBody}));
}

}  // namespace
