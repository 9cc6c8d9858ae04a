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
    const double a = headingDegrees(direction);
    if (a > 315.0 || a <= 45.0) {
        return "walk_left";
    }
    if (a <= 135.0) {
        return "walk_north";
    }
    if (a <= 225.0) {
        return "walk_right";
    }
    return "walk_south";
}
