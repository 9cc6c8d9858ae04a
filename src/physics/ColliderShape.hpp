#pragma once

#include "physics/ShapeSnapshot.hpp"

class BoxCollider;
class CircleCollider;
class Collider;
class PolygonCollider;

// A collider's geometry as the shape tests read it.
namespace colliderShape {

void take(ShapeSnapshot& shape, const BoxCollider& box);
void take(ShapeSnapshot& shape, const CircleCollider& circle);
void take(ShapeSnapshot& shape, const PolygonCollider& polygon);
// Takes a box, circle or polygon collider; false for any other kind.
bool takeAny(ShapeSnapshot& shape, const Collider& collider);

// True when the collider's geometry still reads as the shape, bit for bit.
bool matches(const ShapeSnapshot& shape, const BoxCollider& box);
bool matches(const ShapeSnapshot& shape, const CircleCollider& circle);
bool matches(const ShapeSnapshot& shape, const PolygonCollider& polygon);

}  // namespace colliderShape
