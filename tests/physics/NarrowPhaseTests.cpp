/*
 * Calls the geometry helpers and the single narrow-phase tests directly, below the level of whole
 * shapes. The caller works out the edge normals and hands them over with the vertices, so the
 * tests can pair any outline with any set of axes, even an empty one. Ordinary shapes come first,
 * then outlines with repeated points or none, where no axis may turn into NaN. The last tests hold
 * geometry::length to exact bit patterns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "core/Pcg32.hpp"
#include "physics/Geometry.hpp"
#include "physics/NarrowPhase.hpp"

namespace {

using geometry::Vertices;

// The vertex order matters: edge normals follow it, and nearestVertex answers with an index into
// it.
const Vertices unitSquareScaled{{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}};

bool finite(sf::Vector2f v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// An edge (dx, dy) gives (-dy, dx) divided by its length. The first edge, (10, 0), becomes (0, 1),
// and the second, (0, 10), becomes (-1, 0), so for this order the normals point into the square.
TEST(Geometry, EdgeNormalsFollowTheVertexOrder) {
    const Vertices normals = geometry::edgeNormals(unitSquareScaled);

    ASSERT_EQ(normals.size(), 4u);
    const Vertices expected{{0.f, 1.f}, {-1.f, 0.f}, {0.f, -1.f}, {1.f, 0.f}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(normals[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(normals[i].y, expected[i].y) << i;
    }
}

// An interval inside another counts with its own length, here 3. Touching ends and a gap both give
// 0, never a negative number.
TEST(Geometry, IntervalOverlapIsTheSharedLength) {
    EXPECT_FLOAT_EQ(geometry::intervalOverlap({0.f, 10.f}, {2.f, 5.f}), 3.f);
    EXPECT_FLOAT_EQ(geometry::intervalOverlap({0.f, 10.f}, {8.f, 15.f}), 2.f);
    EXPECT_FLOAT_EQ(geometry::intervalOverlap({0.f, 10.f}, {10.f, 15.f}), 0.f);
    EXPECT_FLOAT_EQ(geometry::intervalOverlap({0.f, 10.f}, {12.f, 15.f}), 0.f);
}

TEST(Geometry, BoxVerticesCentroidAndProjection) {
    const Vertices box = geometry::boxVertices(sf::FloatRect(2.f, 3.f, 4.f, 6.f));

    EXPECT_EQ(box, (Vertices{{2.f, 3.f}, {6.f, 3.f}, {6.f, 9.f}, {2.f, 9.f}}));
    EXPECT_EQ(geometry::centroid(box), sf::Vector2f(4.f, 6.f));
    // The axis is not scaled to length 1, and neither is the result: corner (2, 3) projects to 5
    // and corner (6, 9) to 15.
    const geometry::Interval onDiagonal = geometry::project(box, {1.f, 1.f});
    EXPECT_FLOAT_EQ(onDiagonal.min, 5.f);
    EXPECT_FLOAT_EQ(onDiagonal.max, 15.f);
}

// From (12, 5), vertices 1 and 2 are both at squared distance 29, and the lower index wins. The
// same tie between vertices 2 and 3 gives 2. Without vertices the answer is -1, which must not be
// used as an index.
TEST(NarrowPhase, NearestVertexTakesTheFirstOfEquallyNearOnes) {
    EXPECT_EQ(narrowphase::nearestVertex(unitSquareScaled, {12.f, 5.f}), 1);
    EXPECT_EQ(narrowphase::nearestVertex(unitSquareScaled, {5.f, 12.f}), 2);
    EXPECT_EQ(narrowphase::nearestVertex({}, {5.f, 12.f}), -1);
}

// The points are 5 apart, so the normal is (3, 4) / 5, and the radii sum of 10 leaves a depth of
// 5.
TEST(NarrowPhase, CircleNormalIsTheScaledDifferenceOfTheCentres) {
    CollisionInfo info;

    ASSERT_TRUE(narrowphase::circleCircle({0.f, 0.f}, 5.f, {3.f, 4.f}, 5.f, info));

    EXPECT_FLOAT_EQ(info.normal.x, 0.6f);
    EXPECT_FLOAT_EQ(info.normal.y, 0.8f);
    EXPECT_FLOAT_EQ(info.depth, 5.f);
}

// The sevens are values neither test would produce here, so a partial write before the miss is
// noticed would show.
TEST(NarrowPhase, FailedTestLeavesTheInfoAlone) {
    CollisionInfo info;
    info.normal = {7.f, 7.f};
    info.depth = 7.f;

    EXPECT_FALSE(narrowphase::boxBox({0.f, 0.f, 10.f, 10.f}, {20.f, 0.f, 10.f, 10.f}, info));
    EXPECT_FALSE(narrowphase::separatingAxes(
        unitSquareScaled, geometry::edgeNormals(unitSquareScaled),
        geometry::boxVertices({20.f, 0.f, 5.f, 5.f}), geometry::boxAxes(), info));

    EXPECT_EQ(info.normal, sf::Vector2f(7.f, 7.f));
    EXPECT_FLOAT_EQ(info.depth, 7.f);
}

// Degenerate outlines from a level file: no axis may come out as 0 / 0.
TEST(DegenerateGeometry, ZeroLengthEdgeGivesNoAxis) {
    // Five points make five edges, but the one between the equal points is dropped, leaving four
    // normals. A normal's index therefore need not match its edge's index.
    const Vertices doubled{{0.f, 0.f}, {10.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}};

    const Vertices normals = geometry::edgeNormals(doubled);

    ASSERT_EQ(normals.size(), 4u);
    for (const sf::Vector2f& n : normals) {
        EXPECT_TRUE(finite(n));
    }
}

// The box shares 2 along x and 8 along y with both outlines, so the repeated point must change
// neither the normal nor the depth.
TEST(DegenerateGeometry, RepeatedPointCollidesLikeThePlainPolygon) {
    const Vertices doubled{{0.f, 0.f}, {10.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}};
    const Vertices box = geometry::boxVertices({8.f, 2.f, 10.f, 10.f});
    CollisionInfo plain;
    CollisionInfo degenerate;

    ASSERT_TRUE(narrowphase::separatingAxes(unitSquareScaled,
                                            geometry::edgeNormals(unitSquareScaled), box,
                                            geometry::boxAxes(), plain));
    ASSERT_TRUE(narrowphase::separatingAxes(doubled, geometry::edgeNormals(doubled), box,
                                            geometry::boxAxes(), degenerate));

    EXPECT_EQ(degenerate.normal, plain.normal);
    EXPECT_FLOAT_EQ(degenerate.depth, plain.depth);
}

TEST(DegenerateGeometry, PolygonCollapsedToAPointTouchesNothing) {
    const Vertices point{{5.f, 5.f}, {5.f, 5.f}, {5.f, 5.f}};
    CollisionInfo info;

    EXPECT_TRUE(geometry::edgeNormals(point).empty());
    // Against a circle the only axis left would be the one toward the centre,
    // and a centre on the point has none.
    EXPECT_FALSE(
        narrowphase::polygonCircle(point, geometry::edgeNormals(point), {5.f, 5.f}, 3.f, info));
    // No axis is left to separate the shapes, although the point lies on itself. That must count
    // as a miss, as there is no normal to report.
    EXPECT_FALSE(narrowphase::separatingAxes(point, geometry::edgeNormals(point), point, {}, info));
    // Here axes exist, but one outline has no vertices to project.
    EXPECT_FALSE(narrowphase::separatingAxes({}, {}, unitSquareScaled, geometry::boxAxes(), info));
}

// The vector from the vertex to the centre is zero and cannot serve as an axis. Along the edge
// normals the circle covers 7 to 13 against the square's 0 to 10, which gives the depth of 3.
TEST(DegenerateGeometry, CircleCentredOnAVertexUsesTheEdgeAxesOnly) {
    CollisionInfo info;

    ASSERT_TRUE(narrowphase::polygonCircle(
        unitSquareScaled, geometry::edgeNormals(unitSquareScaled), {10.f, 10.f}, 3.f, info));

    EXPECT_TRUE(finite(info.normal));
    EXPECT_FLOAT_EQ(info.normal.y, 1.f);
    EXPECT_FLOAT_EQ(info.depth, 3.f);
}

// Copying the bytes is the well-defined way to see a float's bits. Comparing them tells -0 from 0,
// which == does not.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Any pattern is accepted, so the result may be infinite or NaN.
float fromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bats, knives and players move by these lengths: they must come out the
// same to the bit on every machine, whatever its C library's hypot does.
TEST(GeometryLength, IsTheSameToTheBitEverywhere) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float max = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case {
        sf::Vector2f v;
        std::uint32_t bits;
    };
    // The edge cases fix the rounding: two smallest denormals give about 1.41 of them, rounded to
    // one; two largest floats overflow to infinity, while adding 1 to the largest changes nothing.
    // Infinity wins even over NaN.
    const Case cases[] = {
        {{0.f, 0.f}, 0x00000000},      {{-0.f, 0.f}, 0x00000000},
        {{3.f, 4.f}, 0x40a00000},      {{-3.f, -4.f}, 0x40a00000},
        {{tiny, tiny}, 0x00000001},    {{tiny, 0.f}, 0x00000001},
        {{max, max}, 0x7f800000},      {{max, 1.f}, 0x7f7fffff},
        {{1e-20f, 1e20f}, 0x60ad78ec}, {{inf, 1.f}, 0x7f800000},
        {{1.f, -inf}, 0x7f800000},     {{inf, nan}, 0x7f800000},
        {{0.1f, 0.2f}, 0x3e64f92e},    {{1919.5f, -1079.25f}, 0x4509a1a9},
        {{1.f, 1.f}, 0x3fb504f3},      {{700.f, 0.001f}, 0x442f0000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bitsOf(geometry::length(c.v)), c.bits) << "(" << c.v.x << ", " << c.v.y << ")";
    }
    // Tested apart from the table because NaN has many bit patterns.
    EXPECT_TRUE(std::isnan(geometry::length({nan, 1.f})));
}

// Rounded once from the exact length, as a correctly rounded hypot would be.
TEST(GeometryLength, IsTheExactLengthRounded) {
    Pcg32 random(7);
    for (int i = 0; i < 200000; ++i) {
        // Even rounds take raw bits and so reach every magnitude, down to denormals; odd rounds
        // stay within 2000 of zero.
        const sf::Vector2f v =
            i % 2 == 0
                ? sf::Vector2f(fromBits(random.next()), fromBits(random.next()))
                : sf::Vector2f(random.uniform(-2000.f, 2000.f), random.uniform(-2000.f, 2000.f));
        // The reference formula gives NaN for infinity with NaN, where length must give infinity,
        // so such values are left to the table above.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            continue;
        }
        const long double x = v.x;
        const long double y = v.y;
        // A float's square needs at most 48 significant bits, so both products are exact in the
        // wider type, and even the largest float squared does not overflow. The cast then rounds
        // to float.
        const auto expected = static_cast<float>(std::sqrt(x * x + y * y));
        ASSERT_EQ(bitsOf(geometry::length(v)), bitsOf(expected))
            << "(" << v.x << ", " << v.y << ")";
    }
}

}  // namespace
