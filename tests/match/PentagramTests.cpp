/*
 * Drives a Pentagram along routes over six fixed points and checks where it goes, how fast, and
 * when it shows or hides. Its start collects the scene's "Pentagram Point" objects, so these must
 * be spawned first and a step must run before followRoute is accepted. A route is a list of
 * indices into those points: the pentagram jumps to the first, runs straight to each next one and
 * hides at the last. Hidden means taken out of the drawing layers and the moving bodies, while its
 * collider still reports contacts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "match/Pentagram.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/PhysicsScene.hpp"
#include "physics/RigidBody.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/RenderManager.hpp"
#include "support/Scene.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace physicsscene;

const sf::Time frame = sf::seconds(1.f / 60.f);

// Six points: 0 to 3 on a row, 4 and 5 sixty pixels apart further down.
const std::vector<sf::Vector2f> points = {{0.f, 0.f},   {300.f, 0.f},   {300.f, 300.f},
                                          {0.f, 300.f}, {100.f, 500.f}, {160.f, 500.f}};

float distance(sf::Vector2f a, sf::Vector2f b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Looks for the component itself in the render layers, so it tells whether it is registered for
// drawing, not whether it lies within the view.
bool isDrawn(const RenderComponent* component) {
    for (const auto& layer : RenderManager::instance().layers) {
        if (std::find(layer.begin(), layer.end(), component) != layer.end()) {
            return true;
        }
    }
    return false;
}

// Tells whether physics steps this body at all; a listed body with zero velocity counts as moving.
bool isMoving(const RigidBody* body) {
    const auto& bodies = PhysicsManager::instance().bodies;
    return std::find(bodies.begin(), bodies.end(), body) != bodies.end();
}

class PentagramTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = world.startStage();
        world.step(*app, sf::Time::Zero);
        // The spawn order gives the points their route numbers, so it must follow the list above.
        for (sf::Vector2f point : points) {
            spawn("Pentagram Point", point);
        }
        owner = spawn("Pentagram", {700.f, 700.f});
        pentagram = owner->addComponent(std::make_unique<Pentagram>());
        // A step of no length runs the pentagram's start without time passing, so every test
        // begins with the points collected and the owner still at (700, 700).
        world.step(*app, sf::Time::Zero);
    }

    // Frames until the pentagram hides, at most the limit; returns the count.
    int runUntilHidden(int limit) {
        int frames = 0;
        while (owner->active && frames < limit) {
            world.step(*app, frame);
            ++frames;
        }
        return frames;
    }

    TestWorld world;
    std::unique_ptr<Application> app;
    // Neither pointer owns anything: the scene keeps the object, and the object its component.
    GameObject* owner = nullptr;
    Pentagram* pentagram = nullptr;
};

TEST_F(PentagramTest, AttachAddsTheBlinkingSpriteAndATriggerCircleCentredOnTheOwner) {
    AnimationComponent* sprite = owner->getComponent<AnimationComponent>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->filename, "Textures/pentagram-small.png");
    EXPECT_EQ(sprite->frameWidth, 54);
    EXPECT_EQ(sprite->frameHeight, 54);
    EXPECT_EQ(sprite->layer, 4);
    EXPECT_EQ(sprite->getScale(), sf::Vector2f(2.8125f, 2.8125f));
    ASSERT_NE(sprite->current, nullptr);
    EXPECT_EQ(sprite->current->name, "blink");
    EXPECT_EQ(sprite->current->frames, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(sprite->current->frameTime, sf::seconds(1.f / 8.f));
    EXPECT_TRUE(sprite->current->loop);

    CircleCollider* circle = owner->getComponent<CircleCollider>();
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->getRadius(), 76.3125f);
    // The offset places the corner of the circle's bounding square, so minus the radius on both
    // axes puts its centre on the owner.
    EXPECT_EQ(circle->offset, sf::Vector2f(-76.3125f, -76.3125f));
    EXPECT_EQ(circle->layer, 11);
    // It takes part in contacts without pushing anything.
    EXPECT_FALSE(circle->hasPhysics);
    EXPECT_FALSE(circle->placedFromMap);
    EXPECT_EQ(circle->body, owner->getComponent<RigidBody>());
}

TEST_F(PentagramTest, StartCollectsThePointsInSceneOrderAndHides) {
    EXPECT_EQ(pentagram->routePoints, points);
    EXPECT_EQ(pentagram->rigidBody, owner->getComponent<RigidBody>());
    EXPECT_FALSE(owner->active);
    EXPECT_FALSE(isDrawn(owner->getComponent<AnimationComponent>()));
    EXPECT_FALSE(isMoving(pentagram->rigidBody));

    // Hidden, it neither moves nor shows, however long the match waits.
    pentagram->rigidBody->velocity = {100.f, 0.f};
    for (int i = 0; i < 30; ++i) {
        world.step(*app, frame);
    }
    EXPECT_EQ(owner->getPosition(), sf::Vector2f(700.f, 700.f));
}

TEST_F(PentagramTest, RouteFourFiveFourFiveShowsAtFourAndEndsHiddenAtFive) {
    pentagram->followRoute(50.f, {4, 5, 4, 5});

    // Shown and placed by followRoute itself, before a frame has run.
    EXPECT_TRUE(owner->active);
    EXPECT_EQ(owner->getPosition(), points[4]);
    EXPECT_TRUE(isDrawn(owner->getComponent<AnimationComponent>()));

    // Three runs of 60 pixels at 50 pixels per second: 3.6 seconds.
    std::vector<float> turns;
    float lastVelocity = 0.f;
    int frames = 0;
    while (owner->active && frames < 600) {
        world.step(*app, frame);
        ++frames;
        const float velocity = pentagram->rigidBody->velocity.x;
        // Notes a velocity only when it changes, so each leg of the route leaves one entry however
        // many frames it lasts.
        if (velocity != lastVelocity) {
            turns.push_back(velocity);
            lastVelocity = velocity;
        }
        EXPECT_FLOAT_EQ(owner->getPosition().y, 500.f);
    }
    EXPECT_EQ(turns, (std::vector<float>{50.f, -50.f, 50.f}));
    // 180 px at 50 px/s are 216 frames. The slack covers legs that end a little short of their
    // point and the rounding to whole frames.
    EXPECT_NEAR(frames * frame.asSeconds(), 3.6f, 0.2f);
    EXPECT_FALSE(owner->active);
    EXPECT_LE(distance(owner->getPosition(), points[5]), 3.f);
    EXPECT_FALSE(isDrawn(owner->getComponent<AnimationComponent>()));
    EXPECT_FALSE(isMoving(pentagram->rigidBody));
}

// The way from point 3 to point 1 is diagonal, so the speed has to be split: about 106.07 px/s on
// each axis. Without normalising the direction it would run faster on slanted legs than on
// straight ones.
TEST_F(PentagramTest, RunsAtTheRouteSpeedTowardTheNextPoint) {
    pentagram->followRoute(150.f, {3, 1});
    world.step(*app, frame);

    // From (0, 300) to (300, 0).
    const float component = 150.f / std::sqrt(2.f);
    EXPECT_NEAR(pentagram->rigidBody->velocity.x, component, 1e-3f);
    EXPECT_NEAR(pentagram->rigidBody->velocity.y, -component, 1e-3f);
    EXPECT_FLOAT_EQ(pentagram->speed, 150.f);
}

// The speed is the route's times the level's over 50: a route of 150 at level speed 100 runs at
// 300 px/s and crosses the 300 px in one second, while 50 at level speed 25 runs at 25 px/s and
// needs twelve.
TEST_F(PentagramTest, TheLevelsSpeedScalesEveryRouteAndSoItsTime) {
    const struct {
        float levelSpeed;
        float routeSpeed;
        float expected;
    } cases[] = {
        {50.f, 150.f, 150.f}, {100.f, 150.f, 300.f}, {100.f, 50.f, 100.f}, {25.f, 50.f, 25.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level speed " << c.levelSpeed << ", route speed " << c.routeSpeed);
        // Set before the route begins, so that followRoute works out its speed with it.
        pentagram->levelSpeed = c.levelSpeed;
        // 300 pixels from point 0 to point 1.
        pentagram->followRoute(c.routeSpeed, {0, 1});
        const int frames = runUntilHidden(100000);

        EXPECT_FLOAT_EQ(pentagram->speed, c.expected);
        // It arrives within the arrival distance, on a whole frame.
        EXPECT_NEAR(static_cast<float>(frames) * frame.asSeconds(), 300.f / c.expected,
                    Pentagram::arrivalDistance / c.expected + frame.asSeconds());
    }
}

TEST_F(PentagramTest, NewRouteJumpsToItsFirstPointAndLeavesNoTrace) {
    pentagram->followRoute(150.f, {0, 1, 2});
    // Thirty frames at 150 px/s bring it about 75 px along, clearly between two points when the
    // new route cuts in.
    for (int i = 0; i < 30; ++i) {
        world.step(*app, frame);
    }
    ASSERT_GT(owner->getPosition().x, 50.f);

    pentagram->followRoute(50.f, {4, 5, 4, 5});
    EXPECT_EQ(owner->getPosition(), points[4]);
    EXPECT_EQ(pentagram->routeIndex, 0);
    world.step(*app, frame);
    // Nothing of the old 150 px/s or its direction is left after one step.
    EXPECT_EQ(pentagram->rigidBody->velocity, sf::Vector2f(50.f, 0.f));

    runUntilHidden(600);
    EXPECT_LE(distance(owner->getPosition(), points[5]), 3.f);
}

TEST_F(PentagramTest, HiddenPentagramStillReportsContactsWhereItWasLastPlaced) {
    pentagram->followRoute(150.f, {4, 5});
    runUntilHidden(600);
    ASSERT_FALSE(owner->active);

    // Placed where the route ended, so the bird touches a pentagram that can no longer be seen.
    // Whoever reacts to its contacts must therefore ask whether the owner is active.
    GameObject* bird = addObject("bird", points[5]);
    addCircle(*bird, 5.f);
    RecordingObserver* observer = addObserver(*bird);
    world.step(*app, frame);

    ASSERT_FALSE(observer->hits.empty());
    EXPECT_EQ(observer->hits.front(), owner->getComponent<CircleCollider>());
}

TEST_F(PentagramTest, UnusableRoutesAreRefusedAndChangeNothing) {
    pentagram->followRoute(150.f, {0, 1});
    world.step(*app, frame);
    const sf::Vector2f position = owner->getPosition();
    const sf::Vector2f velocity = pentagram->rigidBody->velocity;

    // The valid indices are 0 to 5. The list covers an empty route, one index just past the end, a
    // negative one and one far out. In {0, 6} the first point is good, so the whole route must be
    // checked before anything is changed.
    const std::vector<std::vector<int>> refused = {{}, {0, 6}, {-1, 2}, {2, 100}};
    for (const auto& route : refused) {
        testing::internal::CaptureStderr();
        pentagram->followRoute(10.f, route);
        const std::string err = testing::internal::GetCapturedStderr();
        // One line of complaint for each refused route, beginning with the fixed text.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(err.rfind("Pentagram route refused", 0), 0u) << err;
    }
    // The running route goes on untouched: same place, velocity, speed and list of points.
    EXPECT_EQ(owner->getPosition(), position);
    EXPECT_EQ(pentagram->rigidBody->velocity, velocity);
    EXPECT_FLOAT_EQ(pentagram->speed, 150.f);
    EXPECT_EQ(pentagram->route, (std::vector<int>{0, 1}));
}

TEST_F(PentagramTest, RouteBeforeStartIsRefused) {
    GameObject* late = spawn("Pentagram", {0.f, 0.f});
    // No step follows, so its start has not run and it knows no points yet; even indices that
    // would be good later are refused.
    Pentagram* fresh = late->addComponent(std::make_unique<Pentagram>());

    testing::internal::CaptureStderr();
    fresh->followRoute(50.f, {0, 1});
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fresh->route.empty());
}

TEST_F(PentagramTest, RepeatedPointWaitsThereWithoutANaNVelocity) {
    // From a point to itself the direction has length zero, and dividing by that would give NaN,
    // which would then spread into the position. The route repeats a point at its start and at its
    // end to cover both places.
    pentagram->followRoute(150.f, {4, 4, 5, 5});
    const int frames = runUntilHidden(600);

    // Fewer than the limit shows that the route ended by itself.
    EXPECT_LT(frames, 600);
    EXPECT_LE(distance(owner->getPosition(), points[5]), 3.f);
    EXPECT_FALSE(std::isnan(pentagram->rigidBody->velocity.x));
    EXPECT_FALSE(std::isnan(owner->getPosition().x));
}

TEST_F(PentagramTest, StopsExactlyAtItsPointsWhateverTheFrameLength) {
    struct Case {
        float speed;
        sf::Time frame;
    };
    const Case cases[] = {{50.f, sf::seconds(1.f / 240.f)},
                          {150.f, sf::seconds(1.f / 60.f)},
                          // About 9.5 px a frame: tested once a frame, it went 4 px past point 1.
                          {190.f, sf::seconds(0.05f)},
                          {150.f, sf::seconds(0.125f)},
                          // Longer than the quarter second a frame simulates at most.
                          {150.f, sf::seconds(0.5f)},
                          // 8.3 px a step, more than the arrival window is wide.
                          {1000.f, sf::seconds(1.f / 60.f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.speed << " px/s in frames of " << c.frame.asSeconds() << " s");
        // Point 0, over to point 1, back to 0 and over to 1 again.
        pentagram->followRoute(c.speed, {0, 1, 0, 1});
        std::vector<float> turns;
        // The slowest case needs 900 px at 50 px/s, 18 s or about 4320 frames of 1/240 s, so the
        // bound only catches a route that never ends.
        for (int frames = 0; owner->active && frames < 20000; ++frames) {
            world.step(*app, c.frame);
            const sf::Vector2f at = owner->getPosition();
            // Checked after each frame, not just at the end: going past a point and coming back to
            // it would otherwise go unnoticed.
            ASSERT_GE(at.x, points[0].x);
            ASSERT_LE(at.x, points[1].x);
            ASSERT_EQ(at.y, 0.f);
            const float velocity = pentagram->rigidBody->velocity.x;
            // Standing still is not a turn, so zero is left out and three entries remain for the
            // three legs.
            if (velocity != 0.f && (turns.empty() || turns.back() != velocity)) {
                turns.push_back(velocity);
            }
        }
        EXPECT_FALSE(owner->active);
        // Compared exactly, without the 3 px allowed elsewhere: it must be put on the point, not
        // merely near it.
        EXPECT_EQ(owner->getPosition(), points[1]);
        EXPECT_EQ(turns, (std::vector<float>{c.speed, -c.speed, c.speed}));
    }
}

}  // namespace
