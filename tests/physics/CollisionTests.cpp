/*
 * Runs pairs of shapes through narrowphase::testShapes and checks whether they hit, which way the
 * normal points and how deep the overlap is. Small factory functions fill a ShapeSetup, and build
 * turns it into the ShapeSnapshot that testShapes takes. The table cases compare the result with
 * fixed expected values. The random cases have no such values, so they check only that the normal
 * does not point back toward self, measured between the reference points chosen by selfPoint and
 * otherPoint.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "physics/ShapeSnapshot.hpp"

namespace {

// Separate from ShapeSnapshot::Kind; build translates one into the other. The random test prints
// these as numbers when it fails, so reordering them changes what its messages mean.
enum class Kind { Box, Circle, Polygon };

// One shape: a box (size), a circle (radius in size.x) or a square polygon
// (side in size.x), with its shape at `position` and its owner at `owner`.
struct ShapeSetup {
    Kind kind;
    sf::Vector2f position;
    sf::Vector2f size;
    sf::Vector2f owner;
};

ShapeSetup box(float x, float y, float w, float h) {
    return {Kind::Box, {x, y}, {w, h}, {x, y}};
}
// Shape and owner at the same place, as an actor's circle with offset (0, 0).
ShapeSetup circle(float x, float y, float r) {
    return {Kind::Circle, {x, y}, {r, r}, {x, y}};
}
// Owner at the centre, shape at centre - (r, r).
ShapeSetup circleAround(float cx, float cy, float r) {
    // A circle's position is the corner of its bounding square. circleAround(12, 5, 3) puts the
    // shape at (9, 2), exactly where circle(9, 2, 3) has it; only the owners differ, (12, 5)
    // against (9, 2).
    return {Kind::Circle, {cx - r, cy - r}, {r, r}, {cx, cy}};
}
ShapeSetup squarePolygon(float x, float y, float side) {
    return {Kind::Polygon, {x, y}, {side, side}, {x, y}};
}

// Only a circle passes its owner on; for a box or polygon that field has no effect.
ShapeSnapshot build(const ShapeSetup& setup) {
    switch (setup.kind) {
        case Kind::Box:
            return ShapeSnapshot::box(sf::FloatRect(setup.position, setup.size));
        case Kind::Circle:
            return ShapeSnapshot::circle(setup.position, setup.size.x, setup.owner);
        case Kind::Polygon:
            break;
    }
    // The corners run along +x first, then +y: squarePolygon(8, 2, 10) becomes (8, 2), (18, 2),
    // (18, 12), (8, 12).
    const sf::Vector2f p = setup.position;
    const float side = setup.size.x;
    return ShapeSnapshot::polygon({p, p + sf::Vector2f(side, 0.f), p + sf::Vector2f(side, side),
                                   p + sf::Vector2f(0.f, side)});
}

// For a miss, normal and depth are not compared, so those rows leave them at zero. Whether
// touching counts depends on the kinds: the table expects a hit of depth 0 for a box and a circle,
// but a miss for two boxes, two circles, or a polygon and a box.
struct PairCase {
    std::string name;
    ShapeSetup self;
    ShapeSetup other;
    bool hit;
    sf::Vector2f normal;
    float depth;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case name instead of
// raw bytes.
std::ostream& operator<<(std::ostream& out, const PairCase& c) {
    return out << c.name;
}

class PairTest : public ::testing::TestWithParam<PairCase> {};

// The axis with the smaller overlap decides. Boxes of side 10 at (0, 0) and (8, 2) share 2 along x
// and 8 along y, so the normal is (1, 0) and the depth 2.
TEST_P(PairTest, ReportsTheOverlapFromSelfTowardTheOther) {
    const PairCase& c = GetParam();
    const ShapeSnapshot self = build(c.self);
    const ShapeSnapshot other = build(c.other);
    // Must be fresh for each case: the rows with the circle's centre inside the box expect the
    // zeros it starts with.
    CollisionInfo info;

    const bool hit = narrowphase::testShapes(self, other, info);

    ASSERT_EQ(hit, c.hit);
    if (c.hit) {
        // This comparison treats -0 and 0 as equal, which the rows with a turned (0, 0) normal
        // need.
        EXPECT_FLOAT_EQ(info.normal.x, c.normal.x);
        EXPECT_FLOAT_EQ(info.normal.y, c.normal.y);
        EXPECT_FLOAT_EQ(info.depth, c.depth);
    }
}

// Every overlapping case appears in both orders of the pair.
const PairCase pairCases[] = {
    {"BoxBox_OverlapLessAlongX", box(0, 0, 10, 10), box(8, 2, 10, 10), true, {1, 0}, 2},
    {"BoxBox_OverlapLessAlongX_Swapped", box(8, 2, 10, 10), box(0, 0, 10, 10), true, {-1, 0}, 2},
    {"BoxBox_EqualOverlapsGoVertical", box(0, 0, 10, 10), box(6, 6, 10, 10), true, {0, 1}, 4},
    {"BoxBox_EqualOverlapsGoVertical_Swapped",
     box(6, 6, 10, 10),
     box(0, 0, 10, 10),
     true,
     {0, -1},
     4},
    {"BoxBox_SharedVerticalEdge", box(0, 0, 10, 10), box(10, 0, 10, 10), false, {}, 0},
    {"BoxBox_SharedHorizontalEdge", box(0, 0, 10, 10), box(3, 10, 10, 10), false, {}, 0},
    {"BoxCircle_BesideTheRightEdge", box(0, 0, 10, 10), circle(9, 2, 3), true, {1, 0}, 1},
    {"CircleBox_BesideTheRightEdge", circle(9, 2, 3), box(0, 0, 10, 10), true, {-1, 0}, 1},
    {"BoxCircle_Touching", box(0, 0, 10, 10), circle(10, 2, 3), true, {1, 0}, 0},
    {"CircleBox_Touching", circle(10, 2, 3), box(0, 0, 10, 10), true, {-1, 0}, 0},
    {"BoxCircle_JustApart", box(0, 0, 10, 10), circle(10.5f, 2, 3), false, {}, 0},
    // The box test leaves the info as the caller set it; orientation turns (0, 0) into (-0, -0).
    {"BoxCircle_CentreInside", box(0, 0, 10, 10), circle(2, 2, 3), true, {0, 0}, 0},
    {"CircleBox_CentreInside", circle(2, 2, 3), box(0, 0, 10, 10), true, {0, 0}, 0},
    {"BoxCircle_AboveTheTopEdge", box(0, 0, 10, 10), circleAround(4, -2, 3), true, {0, -1}, 1},
    {"CircleCircle_Overlapping", circle(0, 0, 5), circle(6, 0, 5), true, {1, 0}, 4},
    {"CircleCircle_Overlapping_Swapped", circle(6, 0, 5), circle(0, 0, 5), true, {-1, 0}, 4},
    {"CircleCircle_Touching", circle(0, 0, 5), circle(10, 0, 5), false, {}, 0},
    {"CircleCircle_SameCentre", circle(3, 3, 5), circle(3, 3, 5), true, {-1, -1}, -1},
    {"PolygonBox_EqualOverlapsPickThePolygonEdge",
     squarePolygon(0, 0, 10),
     box(6, 6, 10, 10),
     true,
     {0, 1},
     4},
    {"BoxPolygon_EqualOverlapsPickThePolygonEdge",
     box(6, 6, 10, 10),
     squarePolygon(0, 0, 10),
     true,
     {0, -1},
     4},
    {"PolygonBox_OverlapLessAlongX", squarePolygon(8, 2, 10), box(0, 0, 10, 10), true, {-1, 0}, 2},
    {"BoxPolygon_OverlapLessAlongX", box(0, 0, 10, 10), squarePolygon(8, 2, 10), true, {1, 0}, 2},
    {"PolygonBox_SharedEdge", squarePolygon(0, 0, 10), box(10, 0, 10, 10), false, {}, 0},
    {"PolygonPolygon_OverlapLessAlongX",
     squarePolygon(0, 0, 10),
     squarePolygon(8, 2, 10),
     true,
     {1, 0},
     2},
    {"PolygonPolygon_OverlapLessAlongX_Swapped",
     squarePolygon(8, 2, 10),
     squarePolygon(0, 0, 10),
     true,
     {-1, 0},
     2},
    {"PolygonCircle_BesideTheRightEdge",
     squarePolygon(0, 0, 10),
     circleAround(12, 5, 3),
     true,
     {1, 0},
     1},
    {"CirclePolygon_BesideTheRightEdge",
     circleAround(12, 5, 3),
     squarePolygon(0, 0, 10),
     true,
     {-1, 0},
     1},
    // Both edge normals overlap; only the axis toward the nearest vertex separates.
    {"PolygonCircle_BeyondAVertex", squarePolygon(0, 0, 10), circleAround(13, 13, 4), false, {}, 0},
    {"CirclePolygon_BeyondAVertex", circleAround(13, 13, 4), squarePolygon(0, 0, 10), false, {}, 0},
    {"PolygonCircle_CentreOnAVertex",
     squarePolygon(0, 0, 10),
     circleAround(10, 10, 3),
     true,
     {0, 1},
     3},
};

// GoogleTest builds the test names from these strings, so each must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, PairTest, ::testing::ValuesIn(pairCases),
                         [](const ::testing::TestParamInfo<PairCase>& info) {
                             return info.param.name;
                         });

// The reference points the normal is turned by, for each self and other kind.
sf::Vector2f selfPoint(const ShapeSnapshot& self) {
    // A circle counts by its owner, even when that is not its centre: circle(9, 2, 3) is centred
    // on (12, 5) but gives (9, 2).
    return self.kind == ShapeSnapshot::Kind::Circle ? self.ownerPosition : self.centroid;
}

sf::Vector2f otherPoint(const ShapeSnapshot& self, const ShapeSnapshot& other) {
    if (other.kind == ShapeSnapshot::Kind::Circle) {
        // The same circle is measured from a different point depending on self: a polygon uses the
        // circle's own position, while a box or another circle uses its owner.
        return self.kind == ShapeSnapshot::Kind::Polygon ? other.circlePosition
                                                         : other.ownerPosition;
    }
    return other.centroid;
}

struct MixedPair {
    Kind self;
    Kind other;
};

TEST(OrientationRule, EveryMixedPairPointsAwayFromSelf) {
    const MixedPair pairs[] = {{Kind::Box, Kind::Circle},     {Kind::Circle, Kind::Box},
                               {Kind::Box, Kind::Polygon},    {Kind::Polygon, Kind::Box},
                               {Kind::Circle, Kind::Polygon}, {Kind::Polygon, Kind::Circle},
                               {Kind::Polygon, Kind::Polygon}};
    // The fixed seed repeats the same shapes on every run with one standard library. The
    // distributions may give other values elsewhere, so the checks below rely on a rule and a hit
    // count, not on particular shapes.
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> coordinate(-15.f, 15.f);
    std::uniform_real_distribution<float> extent(2.f, 12.f);
    auto randomShape = [&](Kind kind) {
        const sf::Vector2f p(coordinate(random), coordinate(random));
        const sf::Vector2f size(extent(random), extent(random));
        // Only a box keeps both extents; a circle or square reads size.x alone. The owner is p, so
        // a random circle's owner lies at its corner, not its centre.
        return ShapeSetup{kind, p, kind == Kind::Box ? size : sf::Vector2f(size.x, size.x), p};
    };
    for (const MixedPair& pair : pairs) {
        // Starts again for each pair of kinds, so a pair that seldom overlaps cannot hide behind
        // the others.
        int hits = 0;
        for (int i = 0; i < 2000; ++i) {
            const ShapeSnapshot self = build(randomShape(pair.self));
            const ShapeSnapshot other = build(randomShape(pair.other));
            CollisionInfo info;
            if (!narrowphase::testShapes(self, other, info)) {
                continue;
            }
            ++hits;
            // Points from other to self, so a normal leading away from self gives a product of
            // zero or less. With self at (5, 5) and other at (9, 2), d is (-4, 3), and the normal
            // (1, 0) gives -4. Zero is allowed because a normal may be (0, 0) or at right angles
            // to d.
            const sf::Vector2f d = selfPoint(self) - otherPoint(self, other);
            // Needed before the sign check, since an infinite normal could give minus infinity and
            // pass it.
            ASSERT_TRUE(std::isfinite(info.normal.x) && std::isfinite(info.normal.y));
            ASSERT_LE(d.x * info.normal.x + d.y * info.normal.y, 0.f)
                << "self kind " << static_cast<int>(pair.self) << ", other kind "
                << static_cast<int>(pair.other) << ", case " << i;
        }
        // The positions must overlap often enough for the check to mean something.
        EXPECT_GT(hits, 200);
    }
}

}  // namespace
