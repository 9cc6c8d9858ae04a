#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include "physics/CollisionInfo.hpp"
#include "physics/Geometry.hpp"

// The shape tests over plain geometry. Each returns true on an overlap and
// then writes the info, unless its comment says otherwise; on false the info
// is left as it was.
namespace narrowphase {

// Axis-aligned boxes. The normal is axis-aligned and points from self toward
// the other; equal overlaps on both axes give the vertical normal. Boxes that
// only share an edge do not collide.
bool boxBox(const sf::FloatRect& self, const sf::FloatRect& other, CollisionInfo& info);

// A box against a circle whose bounding square starts at circlePosition
// (centre = circlePosition + (r, r)). The normal points from the box toward
// the centre and is axis-aligned even past a corner; touching counts, with
// depth 0. A centre inside the box reports true without writing the info.
bool boxCircle(const sf::FloatRect& box, sf::Vector2f circlePosition, float radius,
               CollisionInfo& info);

// Circles given by their bounding squares' positions. Touching circles do not
// collide; circles with the same centre report normal (-1, -1) and depth -1,
// a negative depth that the contact response never turns into a correction.
bool circleCircle(sf::Vector2f selfPosition, float selfRadius, sf::Vector2f otherPosition,
                  float otherRadius, CollisionInfo& info);

// Separating axes: the axes of a, then those of b, in order. The normal is
// the first axis of least overlap, pointing whichever way its edge gives.
// Shapes without vertices or without a single usable axis never collide.
bool separatingAxes(geometry::VertexSpan a, geometry::VertexSpan axesA, geometry::VertexSpan b,
                    geometry::VertexSpan axesB, CollisionInfo& info);

// The index of the vertex nearest to the point (the first of equally near
// ones), or -1 when none is nearer than geometry::farAway.
int nearestVertex(geometry::VertexSpan vertices, sf::Vector2f point);

// A convex polygon against a circle around centre: the polygon's axes plus
// the axis from the centre toward the nearest vertex. A centre exactly on
// that vertex gives that axis no direction, so it is left out.
bool polygonCircle(geometry::VertexSpan polygon, geometry::VertexSpan axes, sf::Vector2f centre,
                   float radius, CollisionInfo& info);

// Turns the normal of a mixed pair so that it points from self's reference
// point toward the other's: negated when (self - other) . normal >= 0.
void orient(sf::Vector2f selfPoint, sf::Vector2f otherPoint, CollisionInfo& info);

}  // namespace narrowphase
