#pragma once

#include <memory>
#include <string>

#include "level/MapObject.hpp"

class Collider;
class RigidBody;
class SpriteRenderer;

// Makes the engine's components from map objects: the level's pixels scaled
// to window pixels and the objects' properties read with the level's rules.
class MapComponentReader {
public:
    // Why a collider of the "Colliders" group cannot be made: a polygon without area (fewer
    // than 3 points, all of them on one line, or repeated), or a box, circle or polygon
    // reaching beyond maxLevelCoordinate. Empty when it can.
    static std::string colliderFault(const MapObject& object);
    // A collider of the "Colliders" group, by the object's type ("box",
    // "circle", "polygon"); null for any other type. It sits in the collider
    // draw layer and is solid unless "hasPhysics" is "false".
    static std::unique_ptr<Collider> collider(const MapObject& object);
    // The defaults, then the mass from the object's "c_rigidbody_mass".
    static std::unique_ptr<RigidBody> rigidBody(const MapObject& object);
    // "filename" names the picture, "layer" the draw layer (0 to 99); null, with
    // a line on standard error naming the object, when there is no file name.
    static std::unique_ptr<SpriteRenderer> spriteRenderer(const MapObject& object);
};
