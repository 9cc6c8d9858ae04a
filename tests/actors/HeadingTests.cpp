/*
 * Compares walkAnimation, which picks a walk from a direction vector, with walkAnimationAt applied
 * to the vector's heading angle, over special values, near-diagonals and a full circle, and then
 * pins the name for each of the four quarters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "actors/Heading.hpp"

namespace {

// Moves the value by that many neighbouring floats, up for positive steps and down for negative
// ones; 0 returns it unchanged.
float nudged(float value, int steps) {
    const float towards = steps > 0 ? std::numeric_limits<float>::infinity()
                                    : -std::numeric_limits<float>::infinity();
    for (int i = 0; i < std::abs(steps); ++i) {
        value = std::nextafter(value, towards);
    }
    return value;
}

// Without the angle away from the diagonals, as with it everywhere.
TEST(WalkAnimation, AgreesWithTheHeadingAngleEverywhere) {
    // For infinities and NaN no particular name is demanded, only that both ways agree.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<sf::Vector2f> directions = {
        {0.f, 0.f},   {-0.f, 0.f}, {0.f, -0.f}, {-0.f, -0.f}, {1.f, 0.f},    {-1.f, 0.f},
        {-1.f, -0.f}, {0.f, 1.f},  {0.f, -1.f}, {inf, 1.f},   {-inf, 1.f},   {1.f, inf},
        {inf, inf},   {-inf, inf}, {nan, 1.f},  {1.f, nan},   {1e-45f, 0.f}, {3e38f, -3e38f},
    };
    // The diagonals, where the quarters meet, and a few floats either side.
    for (const float size : {1e-30f, 0.5f, 1.f, 3.7f, 100.f, 1e30f}) {
        for (const float sx : {1.f, -1.f}) {
            for (const float sy : {1.f, -1.f}) {
                // Step 0 is the exact diagonal; the others lie one to three floats beside it,
                // where rounding could tip the two ways into different quarters.
                for (int steps = -3; steps <= 3; ++steps) {
                    directions.push_back({sx * size, sy * nudged(size, steps)});
                    directions.push_back({sx * nudged(size, steps), sy * size});
                }
                directions.push_back({sx * size, sy * size * 1.000001f});
                directions.push_back({sx * size * 1.000001f, sy * size});
            }
        }
    }
    // And round the circle in small steps.
    for (int i = 0; i < 3600; ++i) {
        // 3600 steps of 0.1 degrees, so i = 450 is 45 degrees.
        const double angle = i * 3.14159265358979323846 / 1800.0;
        directions.push_back(
            {static_cast<float>(std::cos(angle) * 7.0), static_cast<float>(std::sin(angle) * 7.0)});
    }
    for (const sf::Vector2f& d : directions) {
        // Compares the text of the names, not their addresses.
        EXPECT_STREQ(walkAnimation(d), walkAnimationAt(headingDegrees(d)))
            << "(" << d.x << ", " << d.y << ")";
    }
}

TEST(WalkAnimation, NamesTheQuarterOfEachAxis) {
    EXPECT_STREQ(walkAnimation({5.f, 0.f}), "walk_right");
    EXPECT_STREQ(walkAnimation({-5.f, 1.f}), "walk_left");
    EXPECT_STREQ(walkAnimation({1.f, -5.f}), "walk_north");
    EXPECT_STREQ(walkAnimation({-1.f, 5.f}), "walk_south");
}

}  // namespace
