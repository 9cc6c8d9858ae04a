#include "level/MapLoader.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Err.hpp>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <ostream>
#include <vector>

#include "level/LevelFile.hpp"
#include "level/Map.hpp"
#include "level/TileCutting.hpp"
#include "level/TmxReader.hpp"
#include "level/WorldScale.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/LayerRenderer.hpp"
#include "scene/LibraryErrors.hpp"
#include "scene/TextureCache.hpp"

namespace {

// Tile layers of this name are left out of the scene.
const char* const excludedLayerName = "Don't include";
// The one component of a map object that is drawn and takes no part in play.
const char* const sceneryProperty = "c_spriteRenderer";

// A tile's size; nothing for a tileset whose tiles have no size.
std::optional<sf::IntRect> placeholderCut(const Tileset& tileset) {
    if (tileset.tileWidth <= 0 || tileset.tileHeight <= 0) {
        return std::nullopt;
    }
    return sf::IntRect(0, 0, tileset.tileWidth, tileset.tileHeight);
}

}  // namespace

// Made at the first call and kept until the program ends, so tilesetTextures carries over from one
// load to the next.
MapLoader& MapLoader::instance() {
    static MapLoader loader;
    return loader;
}

GameObject* MapLoader::loadScenery(const std::string& path, sf::Vector2f offset) {
    const std::unique_ptr<TileMap> map = readTileMap(path);
    if (map == nullptr) {
        return nullptr;
    }
    sf::err() << "Load tilemap with size: " << map->width << ", " << map->height
              << " and tilesize: " << map->tileWidth << ", " << map->tileHeight << std::endl;

    std::unique_ptr<GameObject> mapObject = makeMapObject(*map);
    loadTilesets(*map);
    addTileLayers(*map, offset);
    // The manager takes ownership here; what remains for the caller is a plain pointer. The map
    // object is added after the tile layers and before the map objects.
    GameObject* result = GameObjectManager::instance().add(std::move(mapObject));
    addMapObjects(*map, offset);
    // Joining and then updating with no elapsed time lets the new objects start before the caller
    // gets the map object.
    GameObjectManager::instance().joinNewObjects();
    GameObjectManager::instance().update(sf::Time::Zero);
    return result;
}

std::unique_ptr<TileMap> MapLoader::readTileMap(const std::string& path) {
    std::error_code error;
    // The overload with an error code does not throw: a path that cannot be examined counts as
    // missing and gives null. A path that exists but cannot be read as a level makes
    // LevelFile::read throw instead.
    if (!std::filesystem::exists(path, error)) {
        sf::err() << "loadMap: could not open file " << path << std::endl;
        return nullptr;
    }
    std::string text = LevelFile::read(path);
    return parseTileMap(text.data(), std::filesystem::path(path).parent_path().string());
}

std::unique_ptr<GameObject> MapLoader::makeMapObject(const TileMap& map) {
    auto object = std::make_unique<GameObject>("map");
    Map* component = object->addComponent(std::make_unique<Map>());
    // Widened before multiplying, as the product may not fit an int: 50000 cells of 50000 pixels
    // make 2500000000, above the 2147483647 of a 32-bit int.
    component->mapSize =
        sf::Vector2f(static_cast<float>(static_cast<long long>(map.width) * map.tileWidth),
                     static_cast<float>(static_cast<long long>(map.height) * map.tileHeight));
    component->marginTopLeft = map.marginTopLeft;
    component->marginBottomRight = map.marginBottomRight;
    return object;
}

void MapLoader::loadTilesets(const TileMap& map) {
    // Dropping the previous load's shares does not take textures from layers still in the scene,
    // since their renderers hold shares of their own.
    loadedTextures_.clear();
    standIns_.clear();
    for (const Tileset& tileset : map.tilesets) {
        auto texture = std::make_shared<sf::Texture>();
        // A tileset without image (Tiled keeps empty ones) has nothing to draw.
        const bool standIn = !tileset.imageSource.empty() && !loadPicture(tileset, *texture);
        reportBrokenFrames(tileset);
        tilesetTextures[tileset.name] = texture;
        // Every tileset pushes one entry to each list, even when its picture failed, so an index
        // into map.tilesets fits both. The move has to follow the assignment above, which still
        // needs the pointer.
        loadedTextures_.push_back(std::move(texture));
        standIns_.push_back(standIn);
    }
}

bool MapLoader::loadPicture(const Tileset& tileset, sf::Texture& texture) const {
    sf::err() << "Load tileset: " << tileset.name << " width filename: " << tileset.imageSource
              << " and tilesize: " << tileset.tileWidth << ", " << tileset.tileHeight << std::endl;
    sf::Image image;
    const std::string path = assetPath + tileset.imageSource;
    std::string fault = TextureCache::loadPicture(path, image);
    if (fault.empty()) {
        // The colour is made transparent in the image, before the upload, because the mask is an
        // operation on sf::Image and not on sf::Texture.
        if (tileset.transparentColor) {
            image.createMaskFromColor(*tileset.transparentColor);
        }
        // Has to exist before the texture is made, as the reason for a failure is asked of it
        // afterwards.
        const LibraryErrors libraryErrors;
        if (!texture.loadFromImage(image)) {
            fault = "could not be made a texture (" + libraryErrors.reason() + ")";
        }
    }
    if (!fault.empty()) {
        sf::err() << "Tileset \"" << tileset.name << "\": the picture " << path << " " << fault
                  << "; its tiles show the placeholder" << std::endl;
        // Assigned into the caller's texture, so the pointer loadTilesets shares out shows the
        // placeholder without further steps.
        texture = TextureCache::placeholder();
    }
    return fault.empty();
}

// Such frames are left out of their animations.
void MapLoader::reportBrokenFrames(const Tileset& tileset) {
    for (const auto& [tile, frames] : tileset.animations) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const std::string fault = frameFault(tileset, frames[i]);
            if (!fault.empty()) {
                sf::err() << "Tileset \"" << tileset.name << "\", tile " << tile
                          << ": animation frame " << i << " " << fault << "; it is left out"
                          << std::endl;
            }
        }
    }
}

void MapLoader::addTileLayers(const TileMap& map, sf::Vector2f offset) {
    for (std::size_t i = 0; i < map.layers.size(); ++i) {
        const TileLayer& layer = map.layers[i];
        // Left out, but the index still counts so the next layer keeps its own number.
        // Tiled shows no hidden layer either.
        if (layer.name == excludedLayerName || !layer.visible) {
            continue;
        }
        sf::err() << "Load layer: " << layer.name << " with width: " << layer.width
                  << " and height: " << layer.height << std::endl;
        auto object = std::make_unique<GameObject>("layer_" + std::to_string(i));
        LayerRenderer* renderer = object->addComponent(std::make_unique<LayerRenderer>());
        // The load's offset and the layer's own are added up in unscaled map pixels; the scale is
        // applied later, when the sprites are made.
        addTiles(map, layer, offset + layer.offset, *renderer);
        GameObjectManager::instance().add(std::move(object));
    }
}

int MapLoader::opacityCoverage(float opacity) {
    // Written as a negated comparison because every comparison with NaN is false; "opacity <= 0"
    // would let it through to the cast below.
    if (!(opacity > 0.f)) {
        return 0;  // NaN too
    }
    // Both steps round down: 0.5 gives 128 steps, and 128 * 255 / 256 gives 127. Full opacity
    // gives 256 steps and exactly 255.
    const int steps = static_cast<int>(std::clamp(opacity, 0.f, 1.f) * 256.f);
    return (steps * 255) >> 8;
}

// A layer's tint and opacity, as the colour its tiles' pixels are multiplied by.
sf::Color MapLoader::layerColor(const TileLayer& layer) {
    sf::Color color = layer.tint;
    // Multiplied as int, so nothing overflows before the division: half opacity with a tint alpha
    // of 128 gives 127 * 128 / 255 = 63.
    color.a = static_cast<sf::Uint8>(opacityCoverage(layer.opacity) * color.a / 255);
    return color;
}

void MapLoader::addTiles(const TileMap& map, const TileLayer& layer, sf::Vector2f offset,
                         LayerRenderer& renderer) const {
    // Without a grid of cells there is nowhere to put a tile.
    if (layer.width <= 0 || map.tileWidth <= 0 || map.tileHeight <= 0) {
        return;
    }
    const sf::Color color = layerColor(layer);
    const long long cells = static_cast<long long>(layer.width) * layer.height;
    // Bounded by the grid and by the data, so short data leaves the remaining cells empty and
    // surplus numbers are ignored.
    for (long long j = 0; j < cells && j < static_cast<long long>(layer.data.size()); ++j) {
        const TileNumber tile = splitTileNumber(layer.data[static_cast<std::size_t>(j)]);
        // Number 0 is an empty cell.
        if (tile.gid == 0) {
            continue;
        }
        const Tileset* tileset = tilesetOf(map.tilesets, static_cast<std::uint32_t>(tile.gid));
        if (tileset == nullptr) {
            continue;
        }
        // Works only because tilesetOf points into map.tilesets itself; the distance from its
        // start is the index into loadedTextures_ and standIns_.
        const auto index = static_cast<std::size_t>(tileset - map.tilesets.data());
        const std::shared_ptr<sf::Texture>& texture = loadedTextures_[index];
        // Tile numbers count on across tilesets: 105 in a tileset whose first number is 101 is its
        // tile 4. The 64-bit type keeps the subtraction from wrapping, and the check below guards
        // the casts to int.
        const long long localTile = static_cast<long long>(tile.gid) - tileset->firstGid;
        if (localTile > INT_MAX) {
            continue;
        }
        // Cells run row by row: in a layer 10 wide, cell 23 is column 3, row 2, which with
        // 16-pixel tiles starts at (48, 32) before the offset.
        const long long column = j % layer.width;
        const long long row = j / layer.width;
        const sf::FloatRect cell(static_cast<float>(column * map.tileWidth) + offset.x,
                                 static_cast<float>(row * map.tileHeight) + offset.y,
                                 static_cast<float>(map.tileWidth),
                                 static_cast<float>(map.tileHeight));
        const auto animation = tileset->animations.find(static_cast<int>(localTile));
        const bool animated =
            !standIns_[index] && animation != tileset->animations.end() &&
            addAnimatedTile(*tileset, *texture, animation->second, tile, cell, color, renderer);
        if (!animated) {
            // The placeholder repeats, so any cut of it shows the checker.
            const std::optional<sf::IntRect> rect =
                standIns_[index]
                    ? placeholderCut(*tileset)
                    : tileTextureRect(*tileset, static_cast<int>(localTile), texture->getSize());
            if (!rect) {
                continue;
            }
            renderer.tiles.push_back(tileSprite(*texture, *rect, tile, cell, worldScale));
            renderer.tiles.back().setColor(color);
        }
        // An sf::Sprite only points to its texture, so the renderer must hold a share or the next
        // load could free it. Cells that drew nothing have already moved on.
        renderer.keepTexture(texture);
    }
}

// Shows the first frame, as Tiled's renderer draws a still picture; the renderer plays the
// others. Frames that cannot be shown are left out; false when none is left.
bool MapLoader::addAnimatedTile(const Tileset& tileset, const sf::Texture& texture,
                                const std::vector<TileFrame>& frames, const TileNumber& tile,
                                const sf::FloatRect& cell, sf::Color color,
                                LayerRenderer& renderer) {
    LayerRenderer::AnimatedTile animated;
    // The index the sprite will get when it is pushed below; it must be taken before that push.
    animated.tile = renderer.tiles.size();
    std::optional<sf::IntRect> first;
    for (const TileFrame& frame : frames) {
        const std::optional<sf::IntRect> rect =
            tileTextureRect(tileset, frame.tileId, texture.getSize());
        if (!rect || !frameFault(tileset, frame).empty()) {
            continue;
        }
        // Keeps the first frame that can be shown, which need not be the first in the list.
        first = first ? first : rect;
        // This sprite is made only for its texture rectangle, so that a stored frame is cut just
        // as tileSprite cuts it for this tile and cell.
        const sf::Sprite sprite = tileSprite(texture, *rect, tile, cell, worldScale);
        animated.frames.push_back({sprite.getTextureRect(), sf::milliseconds(frame.durationMs)});
    }
    if (!first) {
        return false;
    }
    renderer.tiles.push_back(tileSprite(texture, *first, tile, cell, worldScale));
    renderer.tiles.back().setColor(color);
    // A single usable frame has nothing to change to, so its sprite stays a still one.
    if (animated.frames.size() > 1) {
        renderer.animatedTiles.push_back(std::move(animated));
    }
    return true;
}

void MapLoader::addMapObjects(const TileMap& map, sf::Vector2f offset) const {
    for (const ObjectGroup& group : map.objectGroups) {
        for (const MapObject& object : group.objects) {
            // The match's simulation plays these, and its figures draw them.
            if (object.properties.count("c_player") != 0 ||
                object.properties.count("c_pentagram") != 0) {
                continue;
            }
            auto owner = std::make_unique<GameObject>(object.name);
            // The offset is added before scaling, so it counts in map pixels as it does for the
            // tiles.
            owner->setPosition((static_cast<float>(object.x) + offset.x) * worldScale,
                               (static_cast<float>(object.y) + offset.y) * worldScale);
            // Properties are ordered by name, and so are the components they build.
            for (const auto& [name, value] : object.properties) {
                if (name != sceneryProperty) {
                    continue;
                }
                if (ComponentBuilder builder = factory.find(name)) {
                    builder(object, group, *owner);
                }
            }
            // Added even when no component was built, so an object without a picture still stands
            // in the scene under its name and at its place.
            GameObjectManager::instance().add(std::move(owner));
        }
    }
}
