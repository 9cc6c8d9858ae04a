#pragma once

#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>
#include <memory>
#include <string>
#include <unordered_map>

#include "level/ComponentFactory.hpp"
#include "level/TileCutting.hpp"
#include "level/TileMap.hpp"
#include "scene/AssetFolder.hpp"

class GameObject;
class LayerRenderer;

// Turns a level file into the scene it is drawn as: the "map" object, one
// object per tile layer, and one per map object with the pictures its
// "c_spriteRenderer" asks for; the players and the pentagram, which the match
// plays and its figures draw, are left out, and so is the rest of the level,
// which the match reads itself (LevelArena). Everything it makes has joined
// and started when loadScenery returns. Progress goes to SFML's error stream.
class MapLoader {
public:
    static MapLoader& instance();

    // Loads the TMX file at path (relative to the working directory); offset is added,
    // in map pixels, to every tile and map object. Returns the "map" object, or null
    // when the file cannot be opened. Malformed files, and a folder given for a file, throw
    // TmxError. Hidden layers are left out, as Tiled does.
    GameObject* loadScenery(const std::string& path, sf::Vector2f offset);

    // Prefixed to every tileset image file name.
    std::string assetPath = AssetFolder::get();
    // One texture per tileset name, replaced by every load of a tileset of that name.
    std::unordered_map<std::string, std::shared_ptr<sf::Texture>> tilesetTextures;
    ComponentFactory factory;

    // The coverage (0 to 255) Tiled's renderer makes of a layer's opacity: steps of 1/256,
    // scaled to 255.
    static int opacityCoverage(float opacity);
    // The level file parsed, or null (with a line on SFML's error stream) when it does not exist.
    static std::unique_ptr<TileMap> readTileMap(const std::string& path);

private:
    MapLoader() = default;

    // The running load's textures, by the tileset's place in the map: names may repeat.
    std::vector<std::shared_ptr<sf::Texture>> loadedTextures_;
    // Whether each of those is the placeholder standing in for a picture that failed.
    std::vector<bool> standIns_;

    static std::unique_ptr<GameObject> makeMapObject(const TileMap& map);
    void loadTilesets(const TileMap& map);
    // The tileset's picture into texture; false, with one line saying why, when the
    // placeholder stands in for it.
    bool loadPicture(const Tileset& tileset, sf::Texture& texture) const;
    static void reportBrokenFrames(const Tileset& tileset);
    void addTileLayers(const TileMap& map, sf::Vector2f offset);
    void addTiles(const TileMap& map, const TileLayer& layer, sf::Vector2f offset,
                  LayerRenderer& renderer) const;
    static sf::Color layerColor(const TileLayer& layer);
    static bool addAnimatedTile(const Tileset& tileset, const sf::Texture& texture,
                                const std::vector<TileFrame>& frames, const TileNumber& tile,
                                const sf::FloatRect& cell, sf::Color color,
                                LayerRenderer& renderer);
    void addMapObjects(const TileMap& map, sf::Vector2f offset) const;
};
