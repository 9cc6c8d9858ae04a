#include "MapPreview.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Transform.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "QtPainting.hpp"

#include "level/Map.hpp"
#include "level/MapLoader.hpp"
#include "level/TmxReader.hpp"
#include "level/WorldScale.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/LayerRenderer.hpp"

namespace {

// Puts the loader's settings back however the preview ends.
class LoaderSettings {
public:
    explicit LoaderSettings(MapLoader& loader)
        : loader_(loader), assetPath_(loader.assetPath), builders_(loader.factory.builders) {}
    ~LoaderSettings() {
        loader_.assetPath = std::move(assetPath_);
        loader_.factory.builders = std::move(builders_);
    }
    LoaderSettings(const LoaderSettings&) = delete;
    LoaderSettings& operator=(const LoaderSettings&) = delete;

private:
    MapLoader& loader_;
    std::string assetPath_;
    std::unordered_map<std::string, ComponentBuilder> builders_;
};

// The whole scene goes, whatever the preview made before it failed.
struct SceneCleared {
    SceneCleared() { GameObjectManager::instance().reset(); }
    ~SceneCleared() { GameObjectManager::instance().reset(); }
};

}  // namespace

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

TileLayerScene loadTileLayers(const std::string& mapPath, const std::string& imageFolder) {
    MapLoader& loader = MapLoader::instance();
    const LoaderSettings restore(loader);
    std::string folder = imageFolder.empty() ? folderOf(mapPath) : imageFolder;
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    loader.assetPath = folder;
    loader.factory.builders.clear();

    GameObject* map = loader.loadScenery(mapPath, {0.f, 0.f});
    if (map == nullptr) {
        throw MapPreviewError("cannot open the map file " + mapPath);
    }
    TileLayerScene scene;
    const Map* component = map->getComponent<Map>();
    scene.mapSize = component->mapSize;
    scene.marginTopLeft = component->marginTopLeft;
    scene.marginBottomRight = component->marginBottomRight;
    // The tile layers joined in map order, before every other object.
    for (const auto& object : GameObjectManager::instance().objects) {
        if (LayerRenderer* layer = object->getComponent<LayerRenderer>()) {
            scene.layers.push_back(layer);
        }
    }
    return scene;
}

namespace {

// Sides beyond this make a picture of gigabytes.
constexpr float kLargestSide = 32768.f;

// The pixels of every tileset texture the layers use, read back once.
class TexturePixels {
public:
    const sf::Image& of(const sf::Texture& texture) {
        auto found = images_.find(&texture);
        if (found == images_.end()) {
            found = images_.emplace(&texture, texture.copyToImage()).first;
        }
        return found->second;
    }

private:
    std::unordered_map<const sf::Texture*, sf::Image> images_;
};

// What Tiled's renderer makes of a layer's opacity and tint. The game folds both into the
// colour of its tiles; Tiled applies them apart.
struct LayerLook {
    int coverage = 255;
    sf::Color tint = sf::Color::White;
};

// The look of each layer the loader made, by its number in the map: the loader names a
// layer's object "layer_" and that number.
std::vector<LayerLook> layerLooks(const std::string& mapPath) {
    std::ifstream file(mapPath, std::ios::binary);
    std::vector<char> text((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    text.push_back('\0');
    const std::unique_ptr<TileMap> map = parseTileMap(text.data(), folderOf(mapPath));
    std::vector<LayerLook> looks;
    for (const TileLayer& layer : map->layers) {
        looks.push_back({MapLoader::opacityCoverage(layer.opacity), layer.tint});
    }
    return looks;
}

LayerLook lookOf(const LayerRenderer& layer, const std::vector<LayerLook>& looks) {
    const std::string prefix = "layer_";
    const std::string& name = layer.gameObject->name;
    const std::size_t number =
        name.rfind(prefix, 0) == 0 ? std::strtoul(name.c_str() + prefix.size(), nullptr, 10) : 0;
    return number < looks.size() ? looks[number] : LayerLook{};
}

// Paints one tile sprite as Tiled's renderer paints a tile, row by row over the rectangle it
// covers: every picture pixel whose centre the tile covers takes the tile's pixel there (its
// texture rectangle carries the flips), tinted and mixed in at the layer's opacity with Qt's
// own arithmetic. toPicture takes the sprite's window pixels to picture pixels.
void paintTile(const sf::Sprite& sprite, const sf::Transform& toPicture, const sf::Image& texture,
               const LayerLook& look, sf::Image& picture) {
    const sf::Transform place = toPicture * sprite.getTransform();
    const sf::Transform back = place.getInverse();
    const sf::FloatRect local = sprite.getLocalBounds();
    const sf::FloatRect bounds = place.transformRect(local);
    const sf::IntRect cut = sprite.getTextureRect();
    const bool tinted = look.tint != sf::Color::White;
    const sf::Vector2u textureSize = texture.getSize();
    const sf::Vector2u size = picture.getSize();

    const auto first = [](float edge) { return std::max(0, static_cast<int>(std::floor(edge))); };
    const auto last = [](float edge, unsigned limit) {
        return std::min(static_cast<int>(limit), static_cast<int>(std::ceil(edge)));
    };
    std::vector<sf::Color> row;
    std::vector<sf::Color> pixels;
    for (int y = first(bounds.top); y < last(bounds.top + bounds.height, size.y); ++y) {
        const int x0 = first(bounds.left);
        const int x1 = last(bounds.left + bounds.width, size.x);
        row.clear();
        pixels.clear();
        for (int x = x0; x < x1; ++x) {
            const sf::Vector2f at =
                back.transformPoint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            sf::Color pixel = sf::Color::Transparent;
            if (at.x >= 0.f && at.y >= 0.f && at.x < local.width && at.y < local.height) {
                const int u = static_cast<int>(
                    std::floor(static_cast<float>(cut.left) + (cut.width < 0 ? -at.x : at.x)));
                const int v = static_cast<int>(
                    std::floor(static_cast<float>(cut.top) + (cut.height < 0 ? -at.y : at.y)));
                if (u >= 0 && v >= 0 && u < static_cast<int>(textureSize.x) &&
                    v < static_cast<int>(textureSize.y)) {
                    pixel = qtPremultiplied(
                        texture.getPixel(static_cast<unsigned>(u), static_cast<unsigned>(v)));
                    if (tinted) {
                        pixel = qtTinted(pixel, look.tint);
                    }
                }
            }
            pixels.push_back(pixel);
            row.push_back(picture.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)));
        }
        qtPaintSpan(row.data(), pixels.data(), static_cast<int>(row.size()), look.coverage);
        for (int x = x0; x < x1; ++x) {
            picture.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y),
                             row[static_cast<std::size_t>(x - x0)]);
        }
    }
}

}  // namespace

sf::Image renderMapPreview(const std::string& mapPath, const std::string& imageFolder) {
    const SceneCleared cleared;
    const TileLayerScene scene = loadTileLayers(mapPath, imageFolder);
    // Tiled's picture makes room for layers that offsets move beyond the map's edges.
    const sf::Vector2f size = scene.mapSize + scene.marginTopLeft + scene.marginBottomRight;
    if (scene.mapSize.x < 1.f || scene.mapSize.y < 1.f) {
        throw MapPreviewError("the map " + mapPath + " has no area to draw");
    }
    if (size.x > kLargestSide || size.y > kLargestSide) {
        throw MapPreviewError(
            "cannot make a picture of " + std::to_string(static_cast<long long>(size.x)) + " x " +
            std::to_string(static_cast<long long>(size.y)) + " pixels for " + mapPath);
    }
    sf::Image picture;
    picture.create(static_cast<unsigned>(size.x), static_cast<unsigned>(size.y),
                   sf::Color::Transparent);
    // The loader places tiles in window pixels; this brings them back to picture pixels.
    sf::Transform toMap;
    toMap.translate(scene.marginTopLeft);
    toMap.scale(1.f / worldScale, 1.f / worldScale);
    TexturePixels textures;
    const std::vector<LayerLook> looks = layerLooks(mapPath);
    for (LayerRenderer* layer : scene.layers) {
        const sf::Transform toPicture = toMap * layer->transform.getTransform();
        const LayerLook look = lookOf(*layer, looks);
        for (const sf::Sprite& tile : layer->tiles) {
            if (tile.getTexture() != nullptr) {
                paintTile(tile, toPicture, textures.of(*tile.getTexture()), look, picture);
            }
        }
    }
    return picture;
}
