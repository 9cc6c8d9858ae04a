/*
 * Feeds hand-made map objects to ColliderReader and checks the colliders it returns, what it
 * refuses and what it prints. Lengths in the map become window pixels at 3.75 to one, which is
 * where the expected numbers come from. Tests of accepted objects go through read(), which reports
 * a missing collider; tests of refused ones call ColliderReader directly and capture stderr around
 * the call.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "level/ColliderReader.hpp"
#include "level/MapObject.hpp"

namespace {

using Kind = ShapeSnapshot::Kind;

MapObject colliderObject(const std::string& type, int x, int y, int width, int height) {
    MapObject object;
    // The tests of messages look for this name in the printed text.
    object.name = "Wall";
    object.type = type;
    object.x = x;
    object.y = y;
    object.width = width;
    object.height = height;
    return object;
}

// The reader's collider, which the object's type must make.
MapCollider read(const MapObject& object) {
    std::optional<MapCollider> collider = ColliderReader::read(object);
    EXPECT_TRUE(collider.has_value()) << object.type;
    // A missing collider has already failed the expectation above; the default value lets the test
    // run on without reading an empty optional.
    return collider.value_or(MapCollider{});
}

TEST(ColliderReaderTest, BoxTakesTheObjectsRectangleInWindowPixels) {
    // At 3.75 the place (20, 40) becomes (75, 150) and the size 16 x 8 becomes 60 x 30. Corner 2
    // is the far one, (75 + 60, 150 + 30), and the centroid lies halfway, at (105, 165).
    const MapCollider box = read(colliderObject("box", 20, 40, 16, 8));

    EXPECT_EQ(box.shape.kind, Kind::Box);
    EXPECT_EQ(box.shape.rectangle, sf::FloatRect(75.f, 150.f, 60.f, 30.f));
    EXPECT_EQ(box.shape.corners[2], sf::Vector2f(135.f, 180.f));
    EXPECT_EQ(box.shape.centroid, sf::Vector2f(105.f, 165.f));
    EXPECT_TRUE(box.solid);
}

TEST(ColliderReaderTest, PolygonWithoutAreaOrOutOfPlayIsSkippedWithOneLine) {
    // Lack of area is what counts, not thinness: "Thin" has a height of 1 on a base of 100 and is
    // made. The place is tested along with the points, as "ObjectFarOut" has small points and
    // fails by its x alone.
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
        const std::optional<MapCollider> collider = ColliderReader::read(object);
        const std::string errors = testing::internal::GetCapturedStderr();

        const std::string fault = ColliderReader::fault(object);
        // Searching for an empty text succeeds in any string, so this line proves nothing for a
        // polygon that is made; the branch below then demands that the fault be empty.
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        if (*c.fault == '\0') {
            EXPECT_EQ(fault, "");
            EXPECT_TRUE(collider.has_value());
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_FALSE(collider.has_value());
            // The whole output is compared, so read() must print one line and give the same reason
            // as fault().
            EXPECT_EQ(errors, "Collider object \"Wall\" (id 7) skipped: " + fault + "\n");
        }
    }
}

TEST(ColliderReaderTest, BoxOrCircleReachingOutOfPlayIsSkippedWithOneLine) {
    // The limit applies to the map's own numbers before they are scaled, and 100000 itself is
    // still in play: the box at 99000 with width 1000 ends exactly there and is made, though its
    // window pixels are far beyond that.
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
        const std::optional<MapCollider> collider = ColliderReader::read(object);
        const std::string errors = testing::internal::GetCapturedStderr();

        EXPECT_EQ(collider.has_value(), c.made);
        // Checks both directions: a refused object names the limit, and one that is made does not.
        EXPECT_EQ(errors.find("beyond the 100000 pixels") != std::string::npos, !c.made) << errors;
    }
}

TEST(ColliderReaderTest, CircleRadiusComesFromTheHeightAlone) {
    // Half the height of 20 is 10, which scales to 37.5; the width of 100 would have given 187.5.
    const MapCollider circle = read(colliderObject("circle", 4, 8, 100, 20));

    EXPECT_EQ(circle.shape.kind, Kind::Circle);
    EXPECT_FLOAT_EQ(circle.shape.radius, 37.5f);
    // The corner of the circle's bounding square.
    EXPECT_EQ(circle.shape.circlePosition, sf::Vector2f(15.f, 30.f));
    // A wall has no owner to centre it against polygons.
    EXPECT_EQ(circle.shape.ownerPosition, sf::Vector2f(0.f, 0.f));
}

TEST(ColliderReaderTest, PolygonScalesItsPointsFromTheObjectsPlace) {
    // Points are relative to the object and may be negative. The object's place scales to (37.5,
    // 7.5), and the third point adds 8 * 3.75 = 30 across and -4.5 * 3.75 = -16.875 down.
    MapObject object = colliderObject("polygon", 10, 2, 0, 0);
    object.points = {{0.f, 0.f}, {16.f, 0.f}, {8.f, -4.5f}};
    const MapCollider polygon = read(object);

    EXPECT_EQ(polygon.shape.kind, Kind::Polygon);
    EXPECT_EQ(polygon.shape.vertices,
              (geometry::Vertices{{37.5f, 7.5f}, {97.5f, 7.5f}, {67.5f, 7.5f - 16.875f}}));
    EXPECT_EQ(polygon.shape.axes, geometry::edgeNormals(polygon.shape.vertices));
    EXPECT_EQ(polygon.shape.centroid, geometry::centroid(polygon.shape.vertices));
}

TEST(ColliderReaderTest, OtherTypesMakeNothingSilently) {
    // The type must match exactly, so "Box" is not "box". Unlike a box or polygon that is out of
    // play, an unknown type is passed over without a message.
    for (const char* type : {"ellipse", "Box", "point", ""}) {
        SCOPED_TRACE(type);
        testing::internal::CaptureStderr();
        const std::optional<MapCollider> collider =
            ColliderReader::read(colliderObject(type, 1, 2, 4, 4));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(collider.has_value());
    }
}

TEST(ColliderReaderTest, HasPhysicsIsReadAsTrueOrFalse) {
    struct Case {
        const char* value;
        bool solid;
        bool reported;
    };
    // Only the exact word "false" makes a collider that is not solid. Anything other than "true"
    // or "false" is read as solid and reported, so "0" still gives a solid wall.
    const Case cases[] = {
        {"false", false, false}, {"true", true, false}, {"False", true, true},
        {"0", true, true},       {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MapObject object = colliderObject("box", 0, 0, 4, 4);
        object.properties["hasPhysics"] = c.value;
        testing::internal::CaptureStderr();
        const MapCollider box = read(object);
        const std::string err = testing::internal::GetCapturedStderr();
        object.type = "circle";
        // The second capture only keeps the circle's message out of the test output; the checks of
        // the text below use the box's.
        testing::internal::CaptureStderr();
        const MapCollider circle = read(object);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(box.solid, c.solid);
        EXPECT_EQ(circle.solid, c.solid);
        EXPECT_EQ(!err.empty(), c.reported) << err;
        if (c.reported) {
            EXPECT_NE(err.find("\"Wall\""), std::string::npos) << err;
        }
    }
}

}  // namespace
