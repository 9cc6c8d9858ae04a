/*
 * Checks how a rigid body is read from map properties and how it enters and leaves the physics
 * world. The mass cases pass one MassCase at a time through MapComponentReader::rigidBody and
 * compare the inverse mass and the whole stderr text, while text that is no int must throw. The
 * life tests build objects in a TestWorld, call joinScene() so that waiting changes take effect,
 * and then look at the body's observer list or at the body list of the shared PhysicsManager.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

#include "level/MapComponentReader.hpp"
#include "level/MapObject.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/PhysicsScene.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace physicsscene;

struct MassCase {
    std::string name;
    // False leaves the mass property out of the object altogether, and text is then ignored.
    bool present;
    std::string text;
    float inverseMass;
    // The complete stderr output, compared exactly, so an empty text means the reader must print
    // nothing.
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
    const std::unique_ptr<RigidBody> read = MapComponentReader::rigidBody(object);
    const RigidBody& body = *read;
    const std::string errors = ::testing::internal::GetCapturedStderr();

    EXPECT_FLOAT_EQ(body.inverseMass, c.inverseMass);
    EXPECT_EQ(errors, c.errorLine);
    // The object names no layer and no static flag, so these are the values the reader falls back
    // to.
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

// Builds a body from a map object with the given mass text and expects error E with the message.
template <class E>
void expectMassError(const std::string& mass, const char* message) {
    MapObject object;
    object.properties["c_rigidbody_mass"] = mass;
    try {
        // An exception of a type other than E is not caught below and fails the test in
        // GoogleTest.
        MapComponentReader::rigidBody(object);
        ADD_FAILURE() << "no exception for mass \"" << mass << "\"";
    } catch (const E& error) {
        EXPECT_STREQ(error.what(), message);
    }
}

TEST(MassProperty, TextThatIsNoIntEndsTheRunWithTheConversionError) {
    expectMassError<std::invalid_argument>("abc", "invalid stoi argument");
    // Twenty nines are digits throughout but do not fit an int, so this must end in the range
    // error and not in the invalid one.
    expectMassError<std::out_of_range>("99999999999999999999", "stoi argument out of range");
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

    // Observers are gathered when the body starts, so this third one comes too late and the count
    // stays at 2.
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
    // A reference to the live list, so the checks below see each change without fetching it again.
    auto& bodies = PhysicsManager::instance().bodies;
    EXPECT_EQ(bodies, (std::vector<RigidBody*>{body, otherBody}));

    object->setActive(false);
    EXPECT_EQ(bodies, (std::vector<RigidBody*>{otherBody}));
    // Switching on again appends at the end, so the order turns from body, otherBody into
    // otherBody, body.
    object->setActive(true);
    EXPECT_EQ(bodies, (std::vector<RigidBody*>{otherBody, body}));

    object->destroy();
    joinScene();
    EXPECT_EQ(bodies, (std::vector<RigidBody*>{otherBody}));
}

}  // namespace
