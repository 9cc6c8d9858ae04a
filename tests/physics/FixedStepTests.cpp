#include <gtest/gtest.h>

#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "physics/PhysicsManager.hpp"
#include "physics/PhysicsScene.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace physicsscene;

const float stepSeconds = 0.008333f;

// Logs what it sees in every fixed step, between resolution and integration.
class StepProbe : public Component {
public:
    explicit StepProbe(std::vector<std::string>* log) : log_(log) {}
    void fixedUpdate(sf::Time step) override {
        char line[96];
        std::snprintf(line, sizeof line, "fixed %d us at x=%g",
                      static_cast<int>(step.asMicroseconds()), gameObject->getPosition().x);
        log_->push_back(line);
    }

private:
    std::vector<std::string>* log_;
};

class FixedStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = world.startApplication();
        // The first update only starts the frame clock (dt = 0).
        world.step(*app, sf::Time::Zero);
    }

    TestWorld world;
    std::unique_ptr<Application> app;
};

TEST_F(FixedStepTest, StepIs8333Microseconds) {
    EXPECT_EQ(PhysicsManager::instance().step, sf::microseconds(8333));
}

TEST_F(FixedStepTest, EveryStepOfAFrameTestsTheShapesWhereTheBodiesAreNow) {
    GameObject* wall = addObject("wall", {0.f, 0.f});
    addBox(*wall, {10.f, 10.f});
    GameObject* knife = addObject("proj", {9.f, 2.f});
    CircleCollider* blade = addCircle(*knife, 3.f);
    blade->hasPhysics = false;
    RecordingObserver* observer = addObserver(*knife);
    joinScene();
    bodyOf(*knife)->velocity = {600.f, 0.f};

    // 25 ms: three steps of 8333 us, 1 us carried over.
    world.step(*app, sf::milliseconds(25));

    // Only the first step finds the knife on the box: the second tests its
    // shape 5 px further on, clear of it.
    EXPECT_EQ(observer->hits.size(), 1u);
    const float stepMove = 600.f * stepSeconds;
    EXPECT_FLOAT_EQ(blade->getPosition().x, 9.f + stepMove + stepMove);
    EXPECT_FLOAT_EQ(knife->getPosition().x, 9.f + stepMove + stepMove + stepMove);
}

// A ball thrown at a thin wall in frames of one to thirty steps.
class WallHoldsTest : public FixedStepTest, public ::testing::WithParamInterface<int> {};

TEST_P(WallHoldsTest, AWallStopsABallWhateverTheFrameLength) {
    GameObject* wall = addObject("wall", {100.f, -50.f});
    addBox(*wall, {4.f, 100.f});
    GameObject* ball = addObject("ball", {50.f, 0.f});
    addCircle(*ball, 10.f, {-10.f, -10.f});
    joinScene();
    bodyOf(*wall)->isStatic = true;
    bodyOf(*ball)->velocity = {900.f, 0.f};

    const sf::Time frame = PhysicsManager::instance().step * static_cast<sf::Int64>(GetParam());
    for (sf::Time played; played < sf::seconds(1); played += frame) {
        world.step(*app, frame + sf::microseconds(1));
        ASSERT_LT(ball->getPosition().x, 100.f) << "after " << played.asSeconds() << " s";
    }
    EXPECT_LT(bodyOf(*ball)->velocity.x, 0.f) << "bounced back";
}

INSTANTIATE_TEST_SUITE_P(StepsPerFrame, WallHoldsTest, ::testing::Values(1, 3, 12, 30));

TEST_F(FixedStepTest, StepRunsDetectionThenFixedUpdatesThenIntegration) {
    std::vector<std::string> log;
    GameObject* first = addObject("first", {0.f, 0.f});
    addCircle(*first, 5.f);
    addObserver(*first, &log);
    first->addComponent(std::make_unique<StepProbe>(&log));
    GameObject* second = addObject("second", {6.f, 0.f});
    addCircle(*second, 5.f);
    addObserver(*second, &log);
    joinScene();
    bodyOf(*second)->isStatic = true;

    world.step(*app, sf::microseconds(8334));

    EXPECT_EQ(log, (std::vector<std::string>{"first hit second", "second hit first",
                                             "fixed 8333 us at x=0"}));
    // Resolution pushed the first body back along -x before the move: half the depth 4.
    EXPECT_FLOAT_EQ(first->getPosition().x, -2.f);
    EXPECT_EQ(second->getPosition(), sf::Vector2f(6.f, 0.f));
}

TEST_F(FixedStepTest, FrameWithoutAStepLeavesBodiesAlone) {
    GameObject* ball = addObject("ball", {0.f, 0.f});
    ball->addComponent(std::make_unique<RigidBody>())->velocity = {100.f, 0.f};
    joinScene();

    world.step(*app, sf::microseconds(8333));
    EXPECT_EQ(ball->getPosition(), sf::Vector2f(0.f, 0.f));

    world.step(*app, sf::microseconds(1));
    EXPECT_FLOAT_EQ(ball->getPosition().x, 100.f * stepSeconds);
}

// Each expected value below is worked out from the rules alone: semi-implicit
// Euler (velocity first, then the move), restitution 0.1, half the depth
// corrected, no response while the bodies already move apart.
TEST_F(FixedStepTest, BallThrownAtAWallEndsWhereWorkedOutByHand) {
    GameObject* wall = addObject("wall", {100.f, -50.f});
    addBox(*wall, {10.f, 100.f});
    GameObject* ball = addObject("ball", {50.f, 0.f});
    addCircle(*ball, 10.f, {-10.f, -10.f});
    joinScene();
    bodyOf(*wall)->isStatic = true;
    RigidBody* body = bodyOf(*ball);
    body->velocity = {600.f, 0.f};
    body->constantForces.push_back({0.f, 240.f});

    // Each frame of 8334 us runs exactly one step; the extra microsecond
    // piles up far too slowly to add a second one.
    for (int frame = 0; frame < 30; ++frame) {
        world.step(*app, sf::microseconds(8334));
    }

    const double s = 0.008333;
    // Across: 600 * s = 4.9998 per step. After 8 steps the ball's edge is at
    // 99.9984, short of the wall at 100; after 9 it overlaps by 5400s - 40.
    // Step 10 detects that: the velocity becomes -0.1 * 600 = -60 and half the
    // overlap is pushed back, so x10 = 50 + 5400s - 60s - (5400s - 40) / 2
    // = 70 + 2640s. The ball then leaves at -60 with no more response:
    // x30 = x10 - 20 * 60s = 70 + 1440s.
    const double x = 70 + 1440 * s;
    // Down: 240 per second squared from rest; after n steps the velocity is
    // 240 n s and the drop 240 s^2 (1 + 2 + ... + n) = 240 s^2 n (n + 1) / 2.
    const double vy = 240 * 30 * s;
    const double y = 240 * s * s * 30 * 31 / 2;
    // Float rounding over 30 steps, far below a pixel.
    const double tolerance = 1e-3;
    EXPECT_NEAR(ball->getPosition().x, x, tolerance);
    EXPECT_NEAR(ball->getPosition().y, y, tolerance);
    EXPECT_NEAR(body->velocity.x, -60.0, tolerance);
    EXPECT_NEAR(body->velocity.y, vy, tolerance);
    EXPECT_EQ(wall->getPosition(), sf::Vector2f(100.f, -50.f));
}

// Scales its body's velocity every step, as a player does.
class Damper : public Component {
public:
    void fixedUpdate(sf::Time) override {
        gameObject->getComponent<RigidBody>()->velocity *= 0.91f;
    }
};

// A fixed little arena stepped through the real frame loop, its shapes
// following their bodies in every step. The stored values come from this
// code's own integrator; any change in rounding, order of
// contacts or of operations shows up here.
TEST_F(FixedStepTest, FixedSceneEndsExactlyWhereItAlwaysDid) {
    GameObject* arena = addObject("Map", {0.f, 0.f});
    RigidBody* walls = arena->addComponent(std::make_unique<RigidBody>());
    walls->isStatic = true;
    auto addWall = [&](sf::Vector2f position, sf::Vector2f size) {
        auto box = std::make_unique<BoxCollider>();
        box->setPosition(position);
        box->setSize(size);
        arena->addComponent(std::move(box));
    };
    addWall({0.f, 0.f}, {200.f, 10.f});
    addWall({0.f, 190.f}, {200.f, 10.f});
    addWall({0.f, 0.f}, {10.f, 200.f});
    addWall({190.f, 0.f}, {10.f, 200.f});
    auto rock = std::make_unique<PolygonCollider>();
    rock->setPointCount(3);
    rock->setPoint(0, {0.f, 0.f});
    rock->setPoint(1, {30.f, 10.f});
    rock->setPoint(2, {10.f, 30.f});
    rock->setPosition({90.f, 90.f});
    rock->placedFromMap = true;
    arena->addComponent(std::move(rock));

    struct Mover {
        sf::Vector2f position;
        float radius;
        sf::Vector2f velocity;
        float inverseMass;
        bool damped;
    };
    const Mover movers[] = {{{40.f, 50.f}, 8.f, {300.f, 120.f}, 1.f, false},
                            {{150.f, 60.f}, 6.f, {-250.f, 200.f}, 0.5f, false},
                            {{60.f, 150.f}, 10.f, {180.f, -260.f}, 1.f, true},
                            {{100.f, 40.f}, 5.f, {150.f, 200.f}, 1.f / 400.f, false}};
    std::vector<GameObject*> objects;
    for (const Mover& m : movers) {
        GameObject* object = addObject("mover", m.position);
        addCircle(*object, m.radius, {-m.radius, -m.radius});
        if (m.damped) {
            object->addComponent(std::make_unique<Damper>());
        }
        objects.push_back(object);
    }
    joinScene();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        bodyOf(*objects[i])->velocity = movers[i].velocity;
        bodyOf(*objects[i])->inverseMass = movers[i].inverseMass;
    }

    for (int frame = 0; frame < 90; ++frame) {
        world.step(*app, sf::microseconds(frame % 3 == 0 ? 25000 : 7000));
    }

    struct Expected {
        float x, y, vx, vy;
    };
    const Expected expected[] = {
        {162.748993f, 41.2911415f, -29.6508789f, -34.5183411f},
        {20.5311127f, 39.1179962f, 13.8800964f, -51.1013527f},
        {75.1660461f, 128.093521f, 0.000331947347f, -0.000479479582f},
        {176.748337f, 177.16423f, -15.0f, -20.0f},
    };
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const sf::Vector2f p = objects[i]->getPosition();
        const sf::Vector2f v = bodyOf(*objects[i])->velocity;
        std::ostringstream now;
        now << std::setprecision(9) << p.x << ", " << p.y << ", " << v.x << ", " << v.y;
        EXPECT_EQ(p.x, expected[i].x) << i << " now " << now.str();
        EXPECT_EQ(p.y, expected[i].y) << i;
        EXPECT_EQ(v.x, expected[i].vx) << i;
        EXPECT_EQ(v.y, expected[i].vy) << i;
    }
}

}  // namespace
