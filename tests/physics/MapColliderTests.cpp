/*
 * Builds colliders straight from level map objects and checks what they take over: position, size,
 * layer, flags and the hasPhysics property. Map coordinates come out multiplied by 3.75, so the
 * expected pixel values follow from that factor. The first tests look at a collider on its own,
 * while the last two attach one to a game object and call the physics passes directly, without the
 * frame loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/MapObject.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/PhysicsScene.hpp"
#include "physics/PolygonCollider.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace physicsscene;

// Takes map units, not pixels. The fixed name "Wall" matters: the hasPhysics test looks for it in
// the error output.
MapObject colliderObject(const std::string& type, int x, int y, int width, int height) {
    MapObject object;
    object.name = "Wall";
    object.type = type;
    object.x = x;
    object.y = y;
    object.width = width;
    object.height = height;
    return object;
}

// With the factor 3.75, x 20 becomes 75, y 40 becomes 150, and 16 by 8 becomes 60 by 30.
TEST(MapColliderTest, BoxTakesTheObjectsRectangleInWindowPixels) {
    const BoxCollider box(colliderObject("box", 20, 40, 16, 8));

    EXPECT_EQ(box.getPosition(), sf::Vector2f(75.f, 150.f));
    EXPECT_EQ(box.getSize(), sf::Vector2f(60.f, 30.f));
    EXPECT_EQ(box.layer, 11);
    EXPECT_TRUE(box.visible);
    EXPECT_TRUE(box.enabled);
    EXPECT_EQ(box.gameObject, nullptr);
    EXPECT_FALSE(box.drawDebug);
    EXPECT_TRUE(box.hasPhysics);
}

// Height 20 gives a diameter of 75 and so a radius of 37.5; the width of 100 must have no
// influence.
TEST(MapColliderTest, CircleRadiusComesFromTheHeightAlone) {
    const CircleCollider circle(colliderObject("circle", 4, 8, 100, 20));

    EXPECT_FLOAT_EQ(circle.getRadius(), 37.5f);
    EXPECT_EQ(circle.getPointCount(), 30u);
    EXPECT_EQ(circle.getPosition(), sf::Vector2f(15.f, 30.f));
    // With a zero origin the position is the corner of the circle's bounding box, not its centre.
    EXPECT_EQ(circle.getOrigin(), sf::Vector2f(0.f, 0.f));
    EXPECT_TRUE(circle.placedFromMap);
    EXPECT_EQ(circle.layer, 11);
}

TEST(MapColliderTest, PolygonScalesItsPointsAndIsSeeThroughGreen) {
    // Width and height can stay zero because the outline comes from the points, which are relative
    // to the object's position.
    MapObject object = colliderObject("polygon", 10, 2, 0, 0);
    object.points = {{0.f, 0.f}, {16.f, 0.f}, {8.f, -4.5f}};
    const PolygonCollider polygon(object);

    ASSERT_EQ(polygon.getPointCount(), 3u);
    EXPECT_EQ(polygon.getPoint(0), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(polygon.getPoint(1), sf::Vector2f(60.f, 0.f));
    EXPECT_EQ(polygon.getPoint(2), sf::Vector2f(30.f, -16.875f));
    EXPECT_EQ(polygon.getPosition(), sf::Vector2f(37.5f, 7.5f));
    EXPECT_EQ(polygon.getFillColor(), sf::Color(0, 255, 0, 0));
    EXPECT_TRUE(polygon.placedFromMap);
    EXPECT_EQ(polygon.layer, 11);
}

TEST(MapColliderTest, HasPhysicsIsReadAsTrueOrFalse) {
    struct Case {
        const char* value;
        bool solid;
        bool reported;
    };
    // Only the exact lowercase "false" turns physics off. Other spellings such as "False" leave
    // the collider solid and are reported.
    const Case cases[] = {
        {"false", false, false}, {"true", true, false}, {"False", true, true},
        {"0", true, true},       {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MapObject object = colliderObject("box", 0, 0, 4, 4);
        object.properties["hasPhysics"] = c.value;
        // Capturing has to start before the constructors run, since they read the property and
        // write the report.
        testing::internal::CaptureStderr();
        const BoxCollider box(object);
        const CircleCollider circle(object);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(box.hasPhysics, c.solid);
        EXPECT_EQ(circle.hasPhysics, c.solid);
        EXPECT_EQ(!err.empty(), c.reported) << err;
        if (c.reported) {
            EXPECT_NE(err.find("\"Wall\""), std::string::npos) << err;
        }
    }
}

TEST(MapColliderTest, TriggerFromTheMapReportsContactsWithoutPushing) {
    TestWorld world;
    GameObject* gate = addObject("gate", {0.f, 0.f});
    MapObject object = colliderObject("box", 0, 0, 8, 8);
    object.properties["hasPhysics"] = "false";
    gate->addComponent(std::make_unique<BoxCollider>(object));
    GameObject* walker = addObject("walker", {20.f, 20.f});
    // The gate scales to 30 by 30 pixels and so reaches the walker at 20; unscaled, it would end
    // at 8.
    addBox(*walker, {10.f, 10.f});
    RecordingObserver* observer = addObserver(*walker);
    joinScene();

    PhysicsManager& physics = PhysicsManager::instance();
    // Resolution and integration run too, so a push would show in the walker's position or
    // velocity below.
    physics.detectContacts();
    physics.resolveContacts();
    physics.integrate();

    ASSERT_EQ(observer->hits.size(), 1u);
    EXPECT_EQ(observer->hits[0]->gameObject, gate);
    EXPECT_EQ(walker->getPosition(), sf::Vector2f(20.f, 20.f));
    EXPECT_EQ(bodyOf(*walker)->velocity, sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(gate->getPosition(), sf::Vector2f(0.f, 0.f));
}

TEST(MapColliderTest, SolidFromTheMapPushesApart) {
    TestWorld world;
    GameObject* gate = addObject("gate", {0.f, 0.f});
    gate->addComponent(std::make_unique<BoxCollider>(colliderObject("box", 0, 0, 8, 8)));
    GameObject* walker = addObject("walker", {20.f, 20.f});
    addBox(*walker, {10.f, 10.f});
    joinScene();

    PhysicsManager& physics = PhysicsManager::instance();
    physics.detectContacts();
    // One overlapping pair gives one contact, not one per body.
    EXPECT_EQ(physics.contacts.size(), 1u);
}

}  // namespace
