#include "level/MapLoader.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/System/Err.hpp>
#include <SFML/System/FileInputStream.hpp>
#include <algorithm>
#include <climits>
#include <filesystem>
#include <ostream>
#include <vector>

#include "level/Map.hpp"
#include "level/MapComponentReader.hpp"
#include "level/TileCutting.hpp"
#include "level/TmxReader.hpp"
#include "level/WorldScale.hpp"
#include "physics/Collider.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/LayerRenderer.hpp"
#include "scene/LibraryErrors.hpp"

namespace {

// Tile layers of this name are left out of the scene.
const char* const excludedLayerName = "Don't include";
const char* const colliderGroupName = "Colliders";

std::string boundToOf(const MapObject& object) {
    const auto found = object.properties.find("boundTo");
    return found == object.properties.end() ? std::string() : found->second;
}

}  // namespace

MapLoader& MapLoader::instance() {
    static MapLoader loader;
    return loader;
}

GameObject* MapLoader::loadMap(const std::string& path, sf::Vector2f offset) {
    const std::unique_ptr<TileMap> map = readTileMap(path);
    if (map == nullptr) {
        return nullptr;
    }
    sf::err() << "Load tilemap with size: " << map->width << ", " << map->height
              << " and tilesize: " << map->tileWidth << ", " << map->tileHeight << std::endl;

    std::unique_ptr<GameObject> mapObject = makeMapObject(*map);
    loadTilesets(*map);
    addTileLayers(*map, offset);
    GameObject* result = GameObjectManager::instance().add(std::move(mapObject));
    addMapObjects(*map, offset);
    // The colliders look their targets up by name, so everything joins first.
    GameObjectManager::instance().joinNewObjects();
    addColliders(*map);
    GameObjectManager::instance().update(sf::Time::Zero);
    return result;
}

std::unique_ptr<TileMap> MapLoader::readTileMap(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        throw TmxError("the level " + path + " is a folder, not a level file");
    }
    sf::FileInputStream file;
    if (!file.open(path)) {
        sf::err() << "loadMap: could not open file " << path << std::endl;
        return nullptr;
    }
    const sf::Int64 size = file.getSize();
    std::vector<char> text(static_cast<std::size_t>(size > 0 ? size : 0) + 1, '\0');
    const sf::Int64 read = size > 0 ? file.read(text.data(), size) : 0;
    text[static_cast<std::size_t>(read > 0 ? read : 0)] = '\0';
    return parseTileMap(text.data(), std::filesystem::path(path).parent_path().string());
}

std::unique_ptr<GameObject> MapLoader::makeMapObject(const TileMap& map) {
    auto object = std::make_unique<GameObject>("map");
    Map* component = object->addComponent(std::make_unique<Map>());
    component->mapSize =
        sf::Vector2f(static_cast<float>(static_cast<long long>(map.width) * map.tileWidth),
                     static_cast<float>(static_cast<long long>(map.height) * map.tileHeight));
    component->marginTopLeft = map.marginTopLeft;
    component->marginBottomRight = map.marginBottomRight;
    return object;
}

void MapLoader::loadTilesets(const TileMap& map) {
    loadedTextures_.clear();
    for (const Tileset& tileset : map.tilesets) {
        auto texture = std::make_shared<sf::Texture>();
        // A tileset without image (Tiled keeps empty ones) has nothing to draw.
        if (!tileset.imageSource.empty()) {
            sf::err() << "Load tileset: " << tileset.name
                      << " width filename: " << tileset.imageSource
                      << " and tilesize: " << tileset.tileWidth << ", " << tileset.tileHeight
                      << std::endl;
            sf::Image image;
            bool loaded = false;
            {
                // One line for a missing tileset picture, not the library's as well.
                LibraryErrors libraryErrors;
                loaded = image.loadFromFile(assetPath + tileset.imageSource);
            }
            if (!loaded) {
                sf::err() << "Could not load texture " << assetPath << tileset.imageSource
                          << std::endl;
            } else {
                if (tileset.transparentColor) {
                    image.createMaskFromColor(*tileset.transparentColor);
                }
                texture->loadFromImage(image);
            }
        }
        tilesetTextures[tileset.name] = texture;
        loadedTextures_.push_back(std::move(texture));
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
        addTiles(map, layer, offset + layer.offset, *renderer);
        GameObjectManager::instance().add(std::move(object));
    }
}

int MapLoader::opacityCoverage(float opacity) {
    const int steps = static_cast<int>(std::clamp(opacity, 0.f, 1.f) * 256.f);
    return (steps * 255) >> 8;
}

// A layer's tint and opacity, as the colour its tiles' pixels are multiplied by.
sf::Color MapLoader::layerColor(const TileLayer& layer) {
    sf::Color color = layer.tint;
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
    for (long long j = 0; j < cells && j < static_cast<long long>(layer.data.size()); ++j) {
        const TileNumber tile = splitTileNumber(layer.data[static_cast<std::size_t>(j)]);
        if (tile.gid == 0) {
            continue;
        }
        const Tileset* tileset = tilesetOf(map.tilesets, static_cast<std::uint32_t>(tile.gid));
        if (tileset == nullptr) {
            continue;
        }
        const std::shared_ptr<sf::Texture>& texture =
            loadedTextures_[static_cast<std::size_t>(tileset - map.tilesets.data())];
        const long long localTile = static_cast<long long>(tile.gid) - tileset->firstGid;
        if (localTile > INT_MAX) {
            continue;
        }
        const long long column = j % layer.width;
        const long long row = j / layer.width;
        const sf::FloatRect cell(static_cast<float>(column * map.tileWidth) + offset.x,
                                 static_cast<float>(row * map.tileHeight) + offset.y,
                                 static_cast<float>(map.tileWidth),
                                 static_cast<float>(map.tileHeight));
        const auto animation = tileset->animations.find(static_cast<int>(localTile));
        if (animation != tileset->animations.end() && !animation->second.empty()) {
            addAnimatedTile(*tileset, *texture, animation->second, tile, cell, color, renderer);
        } else {
            const std::optional<sf::IntRect> rect =
                tileTextureRect(*tileset, static_cast<int>(localTile), texture->getSize());
            if (!rect) {
                continue;
            }
            renderer.tiles.push_back(tileSprite(*texture, *rect, tile, cell, worldScale));
            renderer.tiles.back().setColor(color);
        }
        renderer.keepTexture(texture);
    }
}

// Shows the first frame, as Tiled's renderer draws a still picture; the renderer plays the
// others.
void MapLoader::addAnimatedTile(const Tileset& tileset, const sf::Texture& texture,
                                const std::vector<TileFrame>& frames, const TileNumber& tile,
                                const sf::FloatRect& cell, sf::Color color,
                                LayerRenderer& renderer) {
    LayerRenderer::AnimatedTile animated;
    animated.tile = renderer.tiles.size();
    for (const TileFrame& frame : frames) {
        const std::optional<sf::IntRect> rect =
            tileTextureRect(tileset, frame.tileId, texture.getSize());
        if (!rect) {
            return;
        }
        const sf::Sprite sprite = tileSprite(texture, *rect, tile, cell, worldScale);
        animated.frames.push_back(
            {sprite.getTextureRect(), sf::milliseconds(std::max(frame.durationMs, 0))});
    }
    renderer.tiles.push_back(
        tileSprite(texture, *tileTextureRect(tileset, frames[0].tileId, texture.getSize()), tile,
                   cell, worldScale));
    renderer.tiles.back().setColor(color);
    if (animated.frames.size() > 1) {
        renderer.animatedTiles.push_back(std::move(animated));
    }
}

void MapLoader::addMapObjects(const TileMap& map, sf::Vector2f offset) const {
    for (const ObjectGroup& group : map.objectGroups) {
        for (const MapObject& object : group.objects) {
            auto owner = std::make_unique<GameObject>(object.name);
            owner->setPosition((static_cast<float>(object.x) + offset.x) * worldScale,
                               (static_cast<float>(object.y) + offset.y) * worldScale);
            // Properties are ordered by name, and so are the components they build.
            for (const auto& [name, value] : object.properties) {
                if (ComponentBuilder builder = factory.find(name)) {
                    builder(object, group, *owner);
                }
            }
            GameObjectManager::instance().add(std::move(owner));
        }
    }
}

void MapLoader::addColliders(const TileMap& map) {
    for (const ObjectGroup& group : map.objectGroups) {
        if (group.name != colliderGroupName) {
            continue;
        }
        for (const MapObject& object : group.objects) {
            const std::string boundTo = boundToOf(object);
            GameObject* target = GameObjectManager::instance().find(boundTo);
            std::unique_ptr<Collider> collider = MapComponentReader::collider(object);
            if (collider == nullptr) {
                continue;
            }
            if (target == nullptr) {
                sf::err() << "Collider object \"" << object.name << "\" (" << object.type << " at "
                          << object.x << ", " << object.y << ") skipped: no object named \""
                          << boundTo << "\" to bind it to" << std::endl;
                continue;
            }
            target->addComponent(std::move(collider));
        }
    }
}
