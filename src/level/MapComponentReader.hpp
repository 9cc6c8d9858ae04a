#pragma once

#include <memory>

#include "level/MapObject.hpp"

class SpriteRenderer;

// Makes the scene's components from map objects: the level's pixels scaled
// to window pixels and the objects' properties read with the level's rules.
class MapComponentReader {
public:
    // "filename" names the picture, "layer" the draw layer (0 to 99); null, with
    // a line on standard error naming the object, when there is no file name.
    static std::unique_ptr<SpriteRenderer> spriteRenderer(const MapObject& object);
};
