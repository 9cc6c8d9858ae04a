#include "actors/Heading.hpp"

#include <cmath>

namespace {

constexpr double degreesPerRadian = 57.29577951308232;

}  // namespace

double headingDegrees(sf::Vector2f direction) {
    return std::atan2(static_cast<double>(direction.y), static_cast<double>(direction.x)) *
               degreesPerRadian +
           180.0;
}

const char* walkAnimation(sf::Vector2f direction) {
    // Away from the diagonals the larger component decides the quarter, and
    // every actor asks every frame: the angle is only needed near them.
    const double x = direction.x;
    const double y = direction.y;
    const double clearly = 1.000001;
    if (std::abs(x) > std::abs(y) * clearly) {
        return x > 0.0 ? "walk_right" : "walk_left";
    }
    if (std::abs(y) > std::abs(x) * clearly) {
        return y > 0.0 ? "walk_south" : "walk_north";
    }
    return walkAnimationAt(headingDegrees(direction));
}

const char* walkAnimationAt(double heading) {
    if (heading > 315.0 || heading <= 45.0) {
        return "walk_left";
    }
    if (heading <= 135.0) {
        return "walk_north";
    }
    if (heading <= 225.0) {
        return "walk_right";
    }
    return "walk_south";
}
