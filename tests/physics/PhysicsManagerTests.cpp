/*
 * Runs the three phases of PhysicsManager one at a time and looks at the state between them.
 * detectContacts tells observers and fills contacts, resolveContacts turns contacts into velocity
 * changes and position corrections on the bodies and empties the list, and integrate moves the
 * owners by both. The resolution tests put contacts into the list themselves, while the detection
 * tests build overlapping shapes. Objects made with addObject take part once joinScene has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "physics/PhysicsManager.hpp"
#include "physics/PhysicsScene.hpp"
#include "physics/RigidBody.hpp"
#include "scene/RenderManager.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace physicsscene;

// The step in seconds, as integration uses it: 8333 microseconds.
const float stepSeconds = 0.008333f;

struct BodySetup {
    float inverseMass;
    bool isStatic;
    sf::Vector2f velocity;
};

// Inputs come first, then the expected results. The table fills the fields by position, so a
// reordered field changes the meaning of the rows. The normal points from a to b: a is pushed
// against it and b along it.
struct ResolutionCase {
    std::string name;
    BodySetup a;
    BodySetup b;
    sf::Vector2f normal;
    float depth;
    sf::Vector2f velocityA;
    sf::Vector2f velocityB;
    sf::Vector2f correctionA;
    sf::Vector2f correctionB;
};

std::ostream& operator<<(std::ostream& out, const ResolutionCase& c) {
    return out << c.name;
}

class ResolutionTest : public ::testing::TestWithParam<ResolutionCase> {
protected:
    TestWorld world;
};

TEST_P(ResolutionTest, ChangesVelocitiesAndCorrections) {
    const ResolutionCase& c = GetParam();
    RigidBody a;
    RigidBody b;
    a.inverseMass = c.a.inverseMass;
    a.isStatic = c.a.isStatic;
    a.velocity = c.a.velocity;
    b.inverseMass = c.b.inverseMass;
    b.isStatic = c.b.isStatic;
    b.velocity = c.b.velocity;
    PhysicsManager& physics = PhysicsManager::instance();
    // The contact holds plain pointers to two local bodies, so the list must be empty again before
    // they go out of scope; resolveContacts sees to that.
    physics.contacts.push_back(Contact{&a, &b, c.normal, c.depth});

    physics.resolveContacts();

    // In the first row the closing speed is 100 and the bodies part at a tenth of it: the impulse
    // is 1.1 * 100 / (1 + 1) = 55, giving 100 - 55 = 45 and 55. Against a static body it is 1.1 *
    // 100 / 1 = 110, and -100 + 110 = 10.
    EXPECT_FLOAT_EQ(a.velocity.x, c.velocityA.x);
    EXPECT_FLOAT_EQ(a.velocity.y, c.velocityA.y);
    EXPECT_FLOAT_EQ(b.velocity.x, c.velocityB.x);
    EXPECT_FLOAT_EQ(b.velocity.y, c.velocityB.y);
    // Half the depth is corrected, shared out by inverse mass. With depth 8 and inverse masses 1
    // and 3 the total is 4, of which a gets 1 and b gets 3.
    EXPECT_FLOAT_EQ(a.positionCorrection.x, c.correctionA.x);
    EXPECT_FLOAT_EQ(a.positionCorrection.y, c.correctionA.y);
    EXPECT_FLOAT_EQ(b.positionCorrection.x, c.correctionB.x);
    EXPECT_FLOAT_EQ(b.positionCorrection.y, c.correctionB.y);
    EXPECT_TRUE(physics.contacts.empty());
}

// Static bodies have inverse mass 1 in these rows, so the flag has to override it. Bodies that
// already separate get no correction either, in spite of their depth of 4, while a resting pair
// does. Two inverse masses of 0 would divide by zero if the pair were not left out. The normal
// (-1, -1) with depth -1 is what the reference circle test reports for coincident centres; a
// negative depth must not pull bodies together.
const ResolutionCase resolutionCases[] = {
    {"EqualMassesBounceWithRestitution",
     {1, false, {100, 0}},
     {1, false, {0, 0}},
     {1, 0},
     0,
     {45, 0},
     {55, 0},
     {0, 0},
     {0, 0}},
    {"AlreadySeparatingChangesNothing",
     {1, false, {-10, 0}},
     {1, false, {0, 0}},
     {1, 0},
     4,
     {-10, 0},
     {0, 0},
     {0, 0},
     {0, 0}},
    {"RestingContactStillCorrects",
     {1, false, {0, 5}},
     {1, false, {0, 5}},
     {1, 0},
     4,
     {0, 5},
     {0, 5},
     {-1, 0},
     {1, 0}},
    {"AgainstAStaticBodyHalfTheDepth",
     {1, true, {0, 0}},
     {1, false, {0, 0}},
     {1, 0},
     4,
     {0, 0},
     {0, 0},
     {0, 0},
     {2, 0}},
    {"StaticBodyCountsAsInfiniteMass",
     {1, true, {0, 0}},
     {1, false, {-100, 0}},
     {1, 0},
     0,
     {0, 0},
     {10, 0},
     {0, 0},
     {0, 0}},
    {"TwoStaticBodiesGetNoResponse",
     {1, true, {0, 0}},
     {1, true, {-100, 0}},
     {1, 0},
     4,
     {0, 0},
     {-100, 0},
     {0, 0},
     {0, 0}},
    {"TwoWeightlessBodiesGetNoResponse",
     {0, false, {0, 0}},
     {0, false, {-100, 0}},
     {1, 0},
     4,
     {0, 0},
     {-100, 0},
     {0, 0},
     {0, 0}},
    {"NegativeDepthGivesNoCorrection",
     {1, false, {0, 0}},
     {1, false, {0, 0}},
     {-1, -1},
     -1,
     {0, 0},
     {0, 0},
     {0, 0},
     {0, 0}},
    {"LightBodyTakesMostOfTheCorrection",
     {1, false, {0, 0}},
     {3, false, {0, 0}},
     {0, 1},
     8,
     {0, 0},
     {0, 0},
     {0, -1},
     {0, 3}},
};

INSTANTIATE_TEST_SUITE_P(Contacts, ResolutionTest, ::testing::ValuesIn(resolutionCases),
                         [](const ::testing::TestParamInfo<ResolutionCase>& info) {
                             return info.param.name;
                         });

TEST(Resolution, ContactListKeepsItsCapacity) {
    TestWorld world;
    RigidBody a;
    RigidBody b;
    PhysicsManager& physics = PhysicsManager::instance();
    for (int i = 0; i < 8; ++i) {
        physics.contacts.push_back(Contact{&a, &b, {1.f, 0.f}, 0.f});
    }
    // Emptying the list must not free its storage, so that it can be filled again to this size
    // without allocating.
    const auto capacity = physics.contacts.capacity();

    physics.resolveContacts();

    EXPECT_TRUE(physics.contacts.empty());
    EXPECT_EQ(physics.contacts.capacity(), capacity);
}

TEST(Integration, StepForceActsInExactlyOneIntegration) {
    TestWorld world;
    GameObject* object = addObject("ball", {0.f, 0.f});
    object->addComponent(std::make_unique<RigidBody>());
    joinScene();
    RigidBody& body = *bodyOf(*object);
    PhysicsManager& physics = PhysicsManager::instance();

    body.addForce({120.f, 0.f});
    physics.integrate();

    const float grown = 120.f * stepSeconds;
    // A literal next to the computed value: 120 * 0.008333 = 0.99996 pins the step length itself.
    EXPECT_FLOAT_EQ(body.velocity.x, 0.99996f);
    EXPECT_FLOAT_EQ(body.velocity.x, grown);
    EXPECT_FLOAT_EQ(body.acceleration.x, 120.f);
    // The position moves by the velocity already grown in this step; with the old velocity of 0
    // the ball would not have moved.
    EXPECT_FLOAT_EQ(object->getPosition().x, grown * stepSeconds);
    EXPECT_TRUE(body.stepForces.empty());

    physics.integrate();

    EXPECT_FLOAT_EQ(body.velocity.x, grown);
    EXPECT_FLOAT_EQ(body.acceleration.x, 0.f);
}

TEST(Integration, ConstantForcesActEveryStepButNotOnStaticBodies) {
    TestWorld world;
    GameObject* moving = addObject("moving", {0.f, 0.f});
    GameObject* fixed = addObject("fixed", {0.f, 0.f});
    moving->addComponent(std::make_unique<RigidBody>())->constantForces.push_back({0.f, 60.f});
    RigidBody* wall = fixed->addComponent(std::make_unique<RigidBody>());
    wall->constantForces.push_back({0.f, 60.f});
    wall->isStatic = true;
    joinScene();

    PhysicsManager::instance().integrate();
    PhysicsManager::instance().integrate();

    EXPECT_FLOAT_EQ(bodyOf(*moving)->velocity.y, 2.f * (60.f * stepSeconds));
    EXPECT_FLOAT_EQ(wall->velocity.y, 0.f);
    EXPECT_EQ(fixed->getPosition(), sf::Vector2f(0.f, 0.f));
}

TEST(Integration, CorrectionMovesTheOwnerOnceWithTheVelocity) {
    TestWorld world;
    GameObject* object = addObject("ball", {10.f, 10.f});
    RigidBody* body = object->addComponent(std::make_unique<RigidBody>());
    joinScene();
    body->velocity = {120.f, 0.f};
    body->positionCorrection = {0.f, -2.f};

    PhysicsManager::instance().integrate();
    PhysicsManager::instance().integrate();

    EXPECT_FLOAT_EQ(object->getPosition().x, 10.f + 120.f * stepSeconds + 120.f * stepSeconds);
    // The correction of -2 is used up by the first step: 10 - 2 = 8, where a correction left in
    // place would give 6.
    EXPECT_FLOAT_EQ(object->getPosition().y, 8.f);
    EXPECT_EQ(body->positionCorrection, sf::Vector2f(0.f, 0.f));
}

TEST(Integration, DisabledBodyIsNotIntegrated) {
    TestWorld world;
    GameObject* object = addObject("ball", {0.f, 0.f});
    RigidBody* body = object->addComponent(std::make_unique<RigidBody>());
    joinScene();
    body->velocity = {120.f, 0.f};

    body->setEnabled(false);
    PhysicsManager::instance().integrate();

    EXPECT_TRUE(PhysicsManager::instance().bodies.empty());
    EXPECT_EQ(object->getPosition(), sf::Vector2f(0.f, 0.f));
}

class DetectionTest : public ::testing::Test {
protected:
    // Two overlapping circles of radius 5, six pixels apart: depth 4.
    void SetUp() override {
        first = addObject("first", {0.f, 0.f});
        second = addObject("second", {6.f, 0.f});
        firstCircle = addCircle(*first, 5.f);
        secondCircle = addCircle(*second, 5.f);
        firstObserver = addObserver(*first, &log);
        secondObserver = addObserver(*second, &log);
        joinScene();
    }

    TestWorld world;
    PhysicsManager& physics = PhysicsManager::instance();
    // Both observers write into one log, which shows the order of calls across the two bodies.
    std::vector<std::string> log;
    // Plain pointers to objects and components that GameObjectManager owns; they hold only while
    // the objects live there.
    GameObject* first = nullptr;
    GameObject* second = nullptr;
    CircleCollider* firstCircle = nullptr;
    CircleCollider* secondCircle = nullptr;
    RecordingObserver* firstObserver = nullptr;
    RecordingObserver* secondObserver = nullptr;
};

TEST_F(DetectionTest, NotifiesTheFirstBodysObserversThenTheSeconds) {
    physics.detectContacts();

    EXPECT_EQ(log, (std::vector<std::string>{"first hit second", "second hit first"}));
    EXPECT_EQ(firstObserver->hits, (std::vector<Collider*>{secondCircle}));
    ASSERT_EQ(physics.contacts.size(), 1u);
    EXPECT_EQ(physics.contacts[0].a, bodyOf(*first));
    EXPECT_EQ(physics.contacts[0].b, bodyOf(*second));
    EXPECT_EQ(physics.contacts[0].normal, sf::Vector2f(1.f, 0.f));
    EXPECT_FLOAT_EQ(physics.contacts[0].depth, 4.f);
}

struct IgnoreCase {
    std::string name;
    bool firstIgnores;  // otherwise the second body holds the ignore entry
    bool byLayer;       // otherwise by body
};

std::ostream& operator<<(std::ostream& out, const IgnoreCase& c) {
    return out << c.name;
}

// DetectionTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class IgnoreTest : public DetectionTest, public ::testing::WithParamInterface<IgnoreCase> {};

TEST_P(IgnoreTest, IgnoredPairIsNeverTested) {
    const IgnoreCase& c = GetParam();
    RigidBody* ignoring = bodyOf(c.firstIgnores ? *first : *second);
    RigidBody* ignored = bodyOf(c.firstIgnores ? *second : *first);
    ignored->layer = 8;
    if (c.byLayer) {
        ignoring->ignoredLayers.push_back(8);
    } else {
        ignoring->ignoredBodies.push_back(ignored);
    }

    physics.detectContacts();

    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(physics.contacts.empty());
}

INSTANTIATE_TEST_SUITE_P(BothOrders, IgnoreTest,
                         ::testing::Values(IgnoreCase{"FirstIgnoresLayer", true, true},
                                           IgnoreCase{"SecondIgnoresLayer", false, true},
                                           IgnoreCase{"FirstIgnoresBody", true, false},
                                           IgnoreCase{"SecondIgnoresBody", false, false}),
                         [](const ::testing::TestParamInfo<IgnoreCase>& info) {
                             return info.param.name;
                         });

TEST_F(DetectionTest, IgnoringAnotherLayerStillCollides) {
    bodyOf(*first)->ignoredLayers.push_back(1);

    physics.detectContacts();

    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DetectionTest, TriggerNotifiesEveryStepWithoutResponse) {
    // One collider without physics is enough: observers are told, but no contact is made.
    secondCircle->hasPhysics = false;
    bodyOf(*first)->velocity = {30.f, 0.f};

    for (int i = 0; i < 3; ++i) {
        physics.detectContacts();
        EXPECT_TRUE(physics.contacts.empty());
        physics.resolveContacts();
    }

    EXPECT_EQ(firstObserver->hits.size(), 3u);
    EXPECT_EQ(secondObserver->hits.size(), 3u);
    EXPECT_EQ(bodyOf(*first)->velocity, sf::Vector2f(30.f, 0.f));
    EXPECT_EQ(bodyOf(*first)->positionCorrection, sf::Vector2f(0.f, 0.f));
}

TEST_F(DetectionTest, TwoStaticBodiesNotifyWithoutResponse) {
    bodyOf(*first)->isStatic = true;
    bodyOf(*second)->isStatic = true;

    physics.detectContacts();
    physics.resolveContacts();
    physics.integrate();

    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(first->getPosition(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(second->getPosition(), sf::Vector2f(6.f, 0.f));
}

// Static bodies nobody observes (a level's overlapping walls) are not tested
// against each other: their contact would get no response. One observer is
// enough to be told again.
TEST_F(DetectionTest, TwoStaticBodiesWithoutObserversAreNotTested) {
    bodyOf(*first)->isStatic = true;
    bodyOf(*second)->isStatic = true;
    bodyOf(*first)->observers.clear();
    bodyOf(*second)->observers.clear();

    physics.detectContacts();
    EXPECT_TRUE(physics.contacts.empty());
    EXPECT_TRUE(log.empty());

    bodyOf(*second)->observers.push_back(secondObserver);
    physics.detectContacts();
    EXPECT_EQ(log, (std::vector<std::string>{"second hit first"}));
    // The contact is recorded although both bodies are static; leaving it without effect is up to
    // resolveContacts.
    EXPECT_EQ(physics.contacts.size(), 1u);
}

// Moving shapes are swept apart from the quiet walls; a shape that starts
// exactly where a wall starts still meets it, in either list order.
TEST(QuietWalls, ShapesLevelWithAWallStillMeetIt) {
    for (const bool wallFirst : {true, false}) {
        SCOPED_TRACE(wallFirst ? "wall first" : "mover first");
        TestWorld world;
        std::vector<std::string> log;
        const auto addWall = [] {
            GameObject* wall = addObject("wall", {0.f, 0.f});
            addBox(*wall, {10.f, 10.f});
            return wall;
        };
        // Objects join in the order they are added, so building the wall before or after the mover
        // swaps the two in the collider list.
        GameObject* wall = wallFirst ? addWall() : nullptr;
        GameObject* mover = addObject("mover", {0.f, 0.f});
        addBox(*mover, {10.f, 10.f});
        addObserver(*mover, &log);
        if (!wallFirst) {
            wall = addWall();
        }
        joinScene();
        bodyOf(*wall)->isStatic = true;

        PhysicsManager::instance().detectContacts();

        EXPECT_EQ(log, (std::vector<std::string>{"mover hit wall"}));
    }
}

TEST_F(DetectionTest, DisabledColliderAndInactiveObjectAreStillTested) {
    secondCircle->setEnabled(false);
    first->setActive(false);

    physics.detectContacts();

    EXPECT_EQ(log.size(), 2u);
    const auto& layer = RenderManager::instance().layers[Collider::debugLayer];
    // Disabling takes the collider out of the render layer but leaves it in detection.
    EXPECT_EQ(std::count(layer.begin(), layer.end(), secondCircle), 0);
}

TEST_F(DetectionTest, TwoCollidersOfOneObjectNeverMeet) {
    // Moves the second object out of reach, so a message could only come from the two circles on
    // the first, which share one body.
    second->setPosition({100.f, 0.f});
    addCircle(*first, 5.f);
    joinScene();

    physics.detectContacts();

    EXPECT_TRUE(log.empty());
}

// Registers a waiting collider the first time its body is hit.
class Registrar : public Component, public IRigidBodyObserver {
public:
    explicit Registrar(Collider* waiting) : waiting_(waiting) {}
    void onCollision(Collider&) override {
        if (waiting_ != nullptr) {
            PhysicsManager::instance().addCollider(waiting_);
            // Cleared so that later hits in the same pass do not register the collider a second
            // time.
            waiting_ = nullptr;
        }
    }

private:
    Collider* waiting_;
};

TEST_F(DetectionTest, ColliderRegisteredDuringThePassIsTestedInIt) {
    // The four circles all overlap one another: owners at 0, 6, 3 and 3 with radius 5 are at most
    // 6 apart, less than 10.
    GameObject* late = addObject("late", {3.f, 0.f});
    CircleCollider* lateCircle = addCircle(*late, 5.f);
    addObserver(*late, &log);
    GameObject* hub = addObject("hub", {3.f, 0.f});
    addCircle(*hub, 5.f);
    hub->addComponent(std::make_unique<Registrar>(lateCircle));
    addObserver(*hub, &log);
    joinScene();
    // Taken out after joining, so the circle is set up but stays off the list until the hub's
    // first hit.
    physics.removeCollider(lateCircle);

    physics.detectContacts();

    // The hub's hit with first appends late to the end of the list while first is still being
    // paired. It must still meet first, so the end of the list cannot be read once up front.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "first hit second", "second hit first", "first hit hub", "hub hit first",
                       "first hit late", "late hit first", "second hit hub", "hub hit second",
                       "second hit late", "late hit second", "hub hit late", "late hit hub"}));
}

// Says it keeps the colliders, and moves its own object anyway.
class FalseQuiet : public Component, public IRigidBodyObserver {
public:
    void onCollision(Collider&) override { gameObject->move(40.f, 0.f); }
    bool keepsColliders() const override { return true; }
};

TEST_F(DetectionTest, ObserverThatSaysItKeepsCollidersIsHeldToItInDebugBuilds) {
#ifdef NDEBUG
    GTEST_SKIP() << "only debug builds look after such observers";
#endif
    // The threadsafe style starts the test program again for the child and runs the test up to the
    // death statement there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    GameObject* mover = addObject("mover", {100.f, 0.f});
    addCircle(*mover, 5.f);
    mover->addComponent(std::make_unique<FalseQuiet>());
    addCircle(*addObject("post", {106.f, 0.f}), 5.f);
    joinScene();

    // The pass runs in a child process, so this process keeps its scene unchanged. The text is
    // matched against what the child writes to stderr.
    EXPECT_DEATH(physics.detectContacts(), "an observer that keeps the colliders changed one");
}

TEST_F(DetectionTest, CircleCentredOnAPolygonVertexGetsAFiniteResponse) {
    // The rock covers -10 to 0 on both axes, so one corner falls exactly on the position of the
    // first object.
    GameObject* rock = addObject("rock", {-10.f, -10.f});
    addPolygon(*rock, square(10.f));
    // Keeps the second circle from meeting the rock. First and second still overlap, but first
    // moves away from second, so that contact changes nothing.
    bodyOf(*second)->ignoredBodies.push_back(bodyOf(*rock));
    first->setPosition({0.f, 0.f});
    bodyOf(*first)->velocity = {-50.f, -50.f};
    joinScene();

    physics.detectContacts();
    physics.resolveContacts();

    const RigidBody& body = *bodyOf(*first);
    EXPECT_TRUE(std::isfinite(body.velocity.x) && std::isfinite(body.velocity.y));
    EXPECT_TRUE(std::isfinite(body.positionCorrection.x) &&
                std::isfinite(body.positionCorrection.y));
    // The velocity pointed into the rock and must have changed. A NaN would pass this check too,
    // as it equals nothing, hence the finite checks before it.
    EXPECT_NE(body.velocity, sf::Vector2f(-50.f, -50.f));
}

}  // namespace
