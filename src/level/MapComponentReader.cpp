#include "level/MapComponentReader.hpp"

#include <charconv>
#include <iostream>
#include <string>

#include "scene/RenderManager.hpp"
#include "scene/SpriteRenderer.hpp"

namespace {

// The draw layer a map sprite asks for, or layer 0 with a line on standard
// error when the value is not a whole number from 0 to 99.
int mapLayer(const std::string& value) {
    int layer = -1;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, layer);
    // The parse must use up the whole text: "12a" yields 12 but stops at the 'a' and is refused,
    // as are an empty value and a leading space or plus sign.
    if (error != std::errc() || stop != end || layer < 0 || layer >= RenderManager::layerCount) {
        std::cerr << "Sprite layer is not a number from 0 to 99, using 0: \"" << value << "\"\n";
        return 0;
    }
    return layer;
}

}  // namespace

std::unique_ptr<SpriteRenderer> MapComponentReader::spriteRenderer(const MapObject& object) {
    std::string filename;
    if (auto found = object.properties.find("filename"); found != object.properties.end()) {
        filename = found->second;
    }
    // A missing property and an empty one end alike.
    if (filename.empty()) {
        std::cerr << "c_spriteRenderer of map object \"" << object.name
                  << "\" has no filename: no sprite added" << std::endl;
        return nullptr;
    }
    auto sprite = std::make_unique<SpriteRenderer>(filename);
    // Without the property the renderer keeps its own default layer; an unusable value gives layer
    // 0 instead.
    if (auto found = object.properties.find("layer"); found != object.properties.end()) {
        sprite->layer = mapLayer(found->second);
    }
    return sprite;
}
