/*
 * Checks how collider objects from a map become box, circle and polygon colliders. Positions and
 * sizes come out 3.75 times as large as in the map, which is where the expected numbers below come
 * from. An object that can't be used gives a null collider and one line on stderr, and
 * colliderFault returns the reason as text. The last two tests put such colliders into a scene and
 * run the physics steps on them by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "level/MapComponentReader.hpp"
#include "level/MapObject.hpp"
#include "physics/BoxCollider.hpp"
#include "physics/CircleCollider.hpp"
#include "physics/PhysicsManager.hpp"
#include "physics/PhysicsScene.hpp"
#include "physics/PolygonCollider.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace physicsscene;

// The reader's collider as the type the object's "type" asks for.
template <class T>
std::unique_ptr<T> read(const MapObject& object) {
    // The collider stays owned here until its type is confirmed, so a collider of the wrong type
    // is freed on the early return. A null collider also fails the cast and ends in that return.
    std::unique_ptr<Collider> collider = MapComponentReader::collider(object);
    auto* typed = dynamic_cast<T*>(collider.get());
    EXPECT_NE(typed, nullptr) << object.type;
    if (typed == nullptr) {
        return nullptr;
    }
    // Gives up ownership just before the typed pointer takes it over, so the collider has one
    // owner and is deleted once.
    collider.release();
    return std::unique_ptr<T>(typed);
}

// The fixed name "Wall" matters: tests below look for it in the messages on stderr.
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

TEST(MapComponentReaderTest, BoxTakesTheObjectsRectangleInWindowPixels) {
    const auto reader = read<BoxCollider>(colliderObject("box", 20, 40, 16, 8));
    ASSERT_NE(reader, nullptr);
    const BoxCollider& box = *reader;

    // 20 and 40 times 3.75 give 75 and 150; the size of 16 x 8 becomes 60 x 30 in the same way.
    EXPECT_EQ(box.getPosition(), sf::Vector2f(75.f, 150.f));
    EXPECT_EQ(box.getSize(), sf::Vector2f(60.f, 30.f));
    EXPECT_EQ(box.layer, 11);
    EXPECT_TRUE(box.visible);
    EXPECT_TRUE(box.enabled);
    // The reader leaves the owner unset; it is there once the collider has been added to an
    // object, as the trigger test shows.
    EXPECT_EQ(box.gameObject, nullptr);
    EXPECT_FALSE(box.drawDebug);
    EXPECT_TRUE(box.hasPhysics);
}

TEST(MapComponentReaderTest, PolygonWithoutAreaOrOutOfPlayIsSkippedWithOneLine) {
    // The limit covers the object's position as well as its points: the object at -150000 is
    // refused although its own points are small. The thin triangle is only 1 high over a base of
    // 100, but its area of 50 is enough.
    const struct {
        const char* label;
        int x;
        std::vector<sf::Vector2f> points;
        const char* fault;  // empty for a polygon that is made
    } cases[] = {
        {"OnALine", 0, {{0.f, 0.f}, {5.f, 5.f}, {10.f, 10.f}}, "no area"},
        {"Repeated", 0, {{3.f, 3.f}, {3.f, 3.f}, {3.f, 3.f}}, "no area"},
        {"TwoPoints", 0, {{0.f, 0.f}, {5.f, 0.f}}, "no area"},
        {"PointFarOut", 0, {{0.f, 0.f}, {10.f, 0.f}, {0.f, 200000.f}}, "beyond"},
        {"ObjectFarOut", -150000, {{0.f, 0.f}, {10.f, 0.f}, {0.f, 10.f}}, "beyond"},
        {"Thin", 0, {{0.f, 0.f}, {100.f, 0.f}, {50.f, 1.f}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        MapObject object = colliderObject("polygon", c.x, 0, 0, 0);
        object.id = 7;
        object.points = c.points;
        testing::internal::CaptureStderr();
        const std::unique_ptr<Collider> collider = MapComponentReader::collider(object);
        const std::string errors = testing::internal::GetCapturedStderr();

        // Asks for the reason separately, so the expected line is built from the same text and
        // only the words around it are fixed here.
        const std::string fault = MapComponentReader::colliderFault(object);
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        // Searching for an empty string succeeds in any text, so the check above proves nothing
        // for a good polygon, and its empty fault is compared here.
        if (*c.fault == '\0') {
            EXPECT_EQ(fault, "");
            EXPECT_NE(collider, nullptr);
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_EQ(collider, nullptr);
            EXPECT_EQ(errors, "Collider object \"Wall\" (id 7) skipped: " + fault + "\n");
        }
    }
}

TEST(MapComponentReaderTest, BoxOrCircleReachingOutOfPlayIsSkippedWithOneLine) {
    // The box at 99000 with width 1000 ends exactly at 100000 and is still made, so the limit
    // itself is allowed. It applies to map units: scaled by 3.75, that edge would lie at 375000.
    const struct {
        const char* type;
        int x;
        int width;
        int height;
        bool made;
    } cases[] = {
        {"box", 0, 2'000'000'000, 10, false},    {"box", -200'000, 10, 10, false},
        {"circle", 0, 10, 2'000'000'000, false}, {"box", 99'000, 1'000, 10, true},
        {"circle", 0, 2'000'000'000, 10, true},  // a circle's width is not read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.type << " at " << c.x << ", " << c.width << " x " << c.height);
        MapObject object = colliderObject(c.type, c.x, 0, c.width, c.height);
        testing::internal::CaptureStderr();
        const std::unique_ptr<Collider> collider = MapComponentReader::collider(object);
        const std::string errors = testing::internal::GetCapturedStderr();

        EXPECT_EQ(collider != nullptr, c.made);
        // Ties the message to the result in both directions: a refused object must report the
        // limit, and one that is made must not.
        EXPECT_EQ(errors.find("beyond the 100000 pixels") != std::string::npos, !c.made) << errors;
    }
}

TEST(MapComponentReaderTest, CircleRadiusComesFromTheHeightAlone) {
    const auto reader = read<CircleCollider>(colliderObject("circle", 4, 8, 100, 20));
    ASSERT_NE(reader, nullptr);
    const CircleCollider& circle = *reader;

    // Half the height of 20, times 3.75, is 37.5; the width of 100 has no effect.
    EXPECT_FLOAT_EQ(circle.getRadius(), 37.5f);
    EXPECT_EQ(circle.getPointCount(), 30u);
    EXPECT_EQ(circle.getPosition(), sf::Vector2f(15.f, 30.f));
    // With the origin left at zero, the position is the top left corner of the circle's bounds,
    // not its center.
    EXPECT_EQ(circle.getOrigin(), sf::Vector2f(0.f, 0.f));
    EXPECT_TRUE(circle.placedFromMap);
    EXPECT_EQ(circle.layer, 11);
}

TEST(MapComponentReaderTest, PolygonScalesItsPointsAndIsSeeThroughGreen) {
    MapObject object = colliderObject("polygon", 10, 2, 0, 0);
    object.points = {{0.f, 0.f}, {16.f, 0.f}, {8.f, -4.5f}};
    const auto reader = read<PolygonCollider>(object);
    ASSERT_NE(reader, nullptr);
    const PolygonCollider& polygon = *reader;

    ASSERT_EQ(polygon.getPointCount(), 3u);
    EXPECT_EQ(polygon.getPoint(0), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(polygon.getPoint(1), sf::Vector2f(60.f, 0.f));
    // Points scale like everything else, -4.5 to -16.875, but stay relative to the object, whose
    // own place goes into the position. These values are exact in binary, so plain equality works.
    EXPECT_EQ(polygon.getPoint(2), sf::Vector2f(30.f, -16.875f));
    EXPECT_EQ(polygon.getPosition(), sf::Vector2f(37.5f, 7.5f));
    // The last value is the alpha: at 0 the fill is fully transparent.
    EXPECT_EQ(polygon.getFillColor(), sf::Color(0, 255, 0, 0));
    EXPECT_TRUE(polygon.placedFromMap);
    EXPECT_EQ(polygon.layer, 11);
}

TEST(MapComponentReaderTest, HasPhysicsIsReadAsTrueOrFalse) {
    struct Case {
        const char* value;
        bool solid;
        bool reported;
    };
    // Just the exact words "true" and "false" are understood. Anything else, even "False" or an
    // empty value, leaves the collider solid and is reported with the object's name.
    const Case cases[] = {
        {"false", false, false}, {"true", true, false}, {"False", true, true},
        {"0", true, true},       {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MapObject object = colliderObject("box", 0, 0, 4, 4);
        object.properties["hasPhysics"] = c.value;
        testing::internal::CaptureStderr();
        const auto box = MapComponentReader::collider(object);
        const std::string err = testing::internal::GetCapturedStderr();
        // Reuses the object with only the type changed, to show that the property is read the same
        // way for circles.
        object.type = "circle";
        testing::internal::CaptureStderr();
        const auto circle = MapComponentReader::collider(object);
        // The text is dropped, but the call is needed: GoogleTest allows one stderr capture at a
        // time, and the next round starts another.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(box->hasPhysics, c.solid);
        EXPECT_EQ(circle->hasPhysics, c.solid);
        EXPECT_EQ(!err.empty(), c.reported) << err;
        if (c.reported) {
            EXPECT_NE(err.find("\"Wall\""), std::string::npos) << err;
        }
    }
}

TEST(MapComponentReaderTest, TriggerFromTheMapReportsContactsWithoutPushing) {
    TestWorld world;
    GameObject* gate = addObject("gate", {0.f, 0.f});
    // 8 x 8 in the map becomes 30 x 30 pixels from the gate's corner, so the walker at (20, 20)
    // starts inside it.
    MapObject object = colliderObject("box", 0, 0, 8, 8);
    object.properties["hasPhysics"] = "false";
    gate->addComponent(MapComponentReader::collider(object));
    GameObject* walker = addObject("walker", {20.f, 20.f});
    addBox(*walker, {10.f, 10.f});
    RecordingObserver* observer = addObserver(*walker);
    joinScene();

    PhysicsManager& physics = PhysicsManager::instance();
    physics.detectContacts();
    physics.resolveContacts();
    physics.integrate();

    // The contact reaches the observer once, yet after resolving and integrating neither object
    // has moved and the walker has no velocity.
    ASSERT_EQ(observer->hits.size(), 1u);
    EXPECT_EQ(observer->hits[0]->gameObject, gate);
    EXPECT_EQ(walker->getPosition(), sf::Vector2f(20.f, 20.f));
    EXPECT_EQ(bodyOf(*walker)->velocity, sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(gate->getPosition(), sf::Vector2f(0.f, 0.f));
}

TEST(MapComponentReaderTest, SolidFromTheMapPushesApart) {
    TestWorld world;
    GameObject* gate = addObject("gate", {0.f, 0.f});
    gate->addComponent(MapComponentReader::collider(colliderObject("box", 0, 0, 8, 8)));
    GameObject* walker = addObject("walker", {20.f, 20.f});
    addBox(*walker, {10.f, 10.f});
    joinScene();

    PhysicsManager& physics = PhysicsManager::instance();
    physics.detectContacts();
    // Same layout as in the trigger test but without the property, so a missing hasPhysics means
    // solid. The overlap is listed after detection alone, before anything is resolved.
    EXPECT_EQ(physics.contacts.size(), 1u);
}

}  // namespace
