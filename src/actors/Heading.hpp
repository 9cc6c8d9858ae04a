#pragma once

#include <SFML/System/Vector2.hpp>

// Players and birds share one angle convention and one choice of walk
// animation, so both turn to the same side for the same direction.

// atan2 in degrees plus 180: straight right is 180, up 90, left 360 and down 270.
double headingDegrees(sf::Vector2f direction);
// The walk animation for a direction, by its quarter of the circle.
const char* walkAnimation(sf::Vector2f direction);
// The same for a heading in degrees as headingDegrees gives it.
const char* walkAnimationAt(double heading);
