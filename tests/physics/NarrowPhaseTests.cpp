/*
 * Checks the geometry helpers and the shape tests built on them against small values worked out by
 * hand. The shape tests take the vertices and axes that the helpers produce and write normal and
 * depth into a CollisionInfo. Outlines with repeated points or no points come next, where a
 * division by a zero length would spread NaN into the response. The last test compares length with
 * std::hypot by bit pattern.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "physics/Geometry.hpp"
#include "physics/NarrowPhase.hpp"

namespace {

using geometry::Vertices;

const Vertices unitSquareScaled{{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}};

bool finite(sf::Vector2f v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

TEST(Geometry, EdgeNormalsFollowTheVertexOrder) {
    const Vertices normals = geometry::edgeNormals(unitSquareScaled);

    ASSERT_EQ(normals.size(), 4u);
    // Normal i belongs to the edge from vertex i to the next one. The first edge, (10, 0), turns
    // into (0, 1), which points into the square.
    const Vertices expected{{0.f, 1.f}, {-1.f, 0.f}, {0.f, -1.f}, {1.f, 0.f}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(normals[i].x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(normals[i].y, expected[i].y) << i;
    }
}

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
    // The axis is not of unit length, so the bounds are plain dot products: 2 + 3 = 5 and 6 + 9 =
    // 15.
    const geometry::Interval onDiagonal = geometry::project(box, {1.f, 1.f});
    EXPECT_FLOAT_EQ(onDiagonal.min, 5.f);
    EXPECT_FLOAT_EQ(onDiagonal.max, 15.f);
}

TEST(NarrowPhase, NearestVertexTakesTheFirstOfEquallyNearOnes) {
    // Vertices 1 and 2 both lie at squared distance 4 + 25 = 29, and the lower index wins.
    EXPECT_EQ(narrowphase::nearestVertex(unitSquareScaled, {12.f, 5.f}), 1);
    EXPECT_EQ(narrowphase::nearestVertex(unitSquareScaled, {5.f, 12.f}), 2);
    EXPECT_EQ(narrowphase::nearestVertex({}, {5.f, 12.f}), -1);
}

TEST(NarrowPhase, CircleNormalIsTheScaledDifferenceOfTheCentres) {
    CollisionInfo info;

    ASSERT_TRUE(narrowphase::circleCircle({0.f, 0.f}, 5.f, {3.f, 4.f}, 5.f, info));

    EXPECT_FLOAT_EQ(info.normal.x, 0.6f);
    EXPECT_FLOAT_EQ(info.normal.y, 0.8f);
    EXPECT_FLOAT_EQ(info.depth, 5.f);
}

TEST(NarrowPhase, FailedTestLeavesTheInfoAlone) {
    CollisionInfo info;
    // Values that neither test below would compute, so a write by a failed test shows up.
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
    // Points 1 and 2 coincide, so the edge between them has no direction: five vertices give four
    // normals, and from there on normal i no longer belongs to vertex i.
    const Vertices doubled{{0.f, 0.f}, {10.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}};

    const Vertices normals = geometry::edgeNormals(doubled);

    ASSERT_EQ(normals.size(), 4u);
    for (const sf::Vector2f& n : normals) {
        EXPECT_TRUE(finite(n));
    }
}

TEST(DegenerateGeometry, RepeatedPointCollidesLikeThePlainPolygon) {
    const Vertices doubled{{0.f, 0.f}, {10.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}};
    // The box overlaps the square by 2 on x and 8 on y, so the depth is 2. (-1, 0) and (1, 0) tie
    // at that depth, so equal normals also need the same choice between them.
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
    EXPECT_FALSE(narrowphase::separatingAxes(point, geometry::edgeNormals(point), point, {}, info));
    EXPECT_FALSE(narrowphase::separatingAxes({}, {}, unitSquareScaled, geometry::boxAxes(), info));
}

TEST(DegenerateGeometry, CircleCentredOnAVertexUsesTheEdgeAxesOnly) {
    CollisionInfo info;

    ASSERT_TRUE(narrowphase::polygonCircle(
        unitSquareScaled, geometry::edgeNormals(unitSquareScaled), {10.f, 10.f}, 3.f, info));

    EXPECT_TRUE(finite(info.normal));
    // All four edge normals overlap by 3; for (0, 1) the spans are 0 to 10 and 7 to 13. The first
    // normal in the list, (0, 1), is the one kept.
    EXPECT_FLOAT_EQ(info.normal.y, 1.f);
    EXPECT_FLOAT_EQ(info.depth, 3.f);
}

// memcpy is the defined way to read a float's bits. Comparing bits tells -0 from 0, which == does
// not.
std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float fromBits(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Bats fly by these lengths: the inline one must be the library's hypot to
// the last bit, or the same seed would play another match.
TEST(GeometryLength, IsTheLibrarysHypotBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float max = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // Squaring in float would underflow for tiny and overflow for max and 1e20. hypot also returns
    // infinity when one part is infinite and the other NaN.
    const sf::Vector2f cases[] = {
        {0.f, 0.f},  {-0.f, 0.f}, {3.f, 4.f}, {-3.f, -4.f},    {tiny, tiny},
        {tiny, 0.f}, {max, max},  {max, 1.f}, {1e-20f, 1e20f}, {inf, 1.f},
        {1.f, -inf}, {nan, 1.f},  {inf, nan}, {0.1f, 0.2f},    {1919.5f, -1079.25f},
    };
    for (const sf::Vector2f& v : cases) {
        EXPECT_EQ(bitsOf(geometry::length(v)), bitsOf(std::hypot(v.x, v.y)))
            << "(" << v.x << ", " << v.y << ")";
    }
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    std::uniform_real_distribution<float> onScreen(-2000.f, 2000.f);
    for (int i = 0; i < 200000; ++i) {
        // Even rounds take whatever bits come, including NaN, infinities and denormals; odd rounds
        // take ordinary coordinates.
        const sf::Vector2f v =
            i % 2 == 0 ? sf::Vector2f(fromBits(anyBits(random)), fromBits(anyBits(random)))
                       : sf::Vector2f(onScreen(random), onScreen(random));
        const float expected = std::hypot(v.x, v.y);
        // A NaN has many bit patterns, so here only being NaN counts.
        if (std::isnan(expected)) {
            ASSERT_TRUE(std::isnan(geometry::length(v)));
            continue;
        }
        ASSERT_EQ(bitsOf(geometry::length(v)), bitsOf(expected))
            << "(" << v.x << ", " << v.y << ")";
    }
}

}  // namespace
