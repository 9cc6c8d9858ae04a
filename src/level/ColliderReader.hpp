#pragma once

#include <optional>
#include <string>

#include "level/MapObject.hpp"
#include "physics/ShapeSnapshot.hpp"

// A collider object of the "Colliders" group as a match plays it.
struct MapCollider {
    ShapeSnapshot shape;
    // Solid, or a trigger that only tells.
    bool solid = true;
};

// Reads the colliders of the "Colliders" group: the level's pixels scaled to
// window pixels, by the level's rules.
class ColliderReader {
public:
    // Why a collider cannot be made: a polygon without area (fewer than 3
    // points, all of them on one line, or repeated), or a box, circle or
    // polygon reaching beyond maxLevelCoordinate. Empty when it can.
    static std::string fault(const MapObject& object);
    // The shape by the object's type: "box", "circle" (Tiled's ellipse: the
    // height alone gives the radius) or "polygon"; nothing for any other
    // type, nor, with a line on standard error naming the object, for one
    // with a fault. Solid unless "hasPhysics" is "false"; a value other than
    // "true" or "false" keeps it solid, with a line on standard error.
    static std::optional<MapCollider> read(const MapObject& object);
};
