#include "MapPreview.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/View.hpp>
#include <algorithm>
#include <utility>

#include "level/Map.hpp"
#include "level/MapLoader.hpp"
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

    GameObject* map = loader.loadMap(mapPath, {0.f, 0.f});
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

// Tiled's renderer mixes in colours premultiplied by alpha and divides them out when it saves
// the picture; on a transparent canvas that keeps a half-transparent tile's own colour.
const sf::BlendMode premultiplying(sf::BlendMode::SrcAlpha, sf::BlendMode::OneMinusSrcAlpha,
                                   sf::BlendMode::Add, sf::BlendMode::One,
                                   sf::BlendMode::OneMinusSrcAlpha, sf::BlendMode::Add);

void divideOutAlpha(sf::Image& picture) {
    const sf::Vector2u size = picture.getSize();
    for (unsigned y = 0; y < size.y; ++y) {
        for (unsigned x = 0; x < size.x; ++x) {
            sf::Color pixel = picture.getPixel(x, y);
            if (pixel.a == 0 || pixel.a == 255) {
                continue;
            }
            const auto divide = [&pixel](sf::Uint8 value) {
                return static_cast<sf::Uint8>(std::min(255, (value * 255 + pixel.a / 2) / pixel.a));
            };
            pixel.r = divide(pixel.r);
            pixel.g = divide(pixel.g);
            pixel.b = divide(pixel.b);
            picture.setPixel(x, y, pixel);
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
    sf::RenderTexture canvas;
    if (!canvas.create(static_cast<unsigned>(size.x), static_cast<unsigned>(size.y))) {
        throw MapPreviewError(
            "cannot make a picture of " + std::to_string(static_cast<long long>(size.x)) + " x " +
            std::to_string(static_cast<long long>(size.y)) + " pixels for " + mapPath);
    }
    // The loader places tiles in window pixels; the view brings them back to map pixels.
    canvas.setView(sf::View(sf::FloatRect(-scene.marginTopLeft.x * worldScale,
                                          -scene.marginTopLeft.y * worldScale, size.x * worldScale,
                                          size.y * worldScale)));
    canvas.clear(sf::Color::Transparent);
    for (LayerRenderer* layer : scene.layers) {
        layer->blendMode = premultiplying;
        layer->draw(canvas);
    }
    canvas.display();
    sf::Image picture = canvas.getTexture().copyToImage();
    divideOutAlpha(picture);
    return picture;
}
