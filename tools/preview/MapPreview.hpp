#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Vector2.hpp>
#include <stdexcept>
#include <string>
#include <vector>

class LayerRenderer;

// A level file that cannot be previewed (it cannot be opened, or holds no tile).
class MapPreviewError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A map's tile layers, live in the game's scene.
struct TileLayerScene {
    sf::Vector2f mapSize;        // in map pixels
    sf::Vector2f marginTopLeft;  // room for layer offsets beyond the edges
    sf::Vector2f marginBottomRight;
    std::vector<LayerRenderer*> layers;  // in map order; they belong to the scene
};

// Builds the map at mapPath with the game's own loader, its objects without components (no
// actor, sprite or sound), tileset images from imageFolder or, when it is empty, the map's
// own folder. The layers stay in the scene until it is cleared. Throws MapPreviewError when
// the file cannot be opened, and whatever the level reader throws for a malformed file.
TileLayerScene loadTileLayers(const std::string& mapPath, const std::string& imageFolder);

// The tile layers of the TMX file at mapPath as the game draws them, at the map's own pixel
// size: width x tile width by height x tile height, transparent where no tile is, loaded as
// loadTileLayers does. The game's scene is cleared before and after.
sf::Image renderMapPreview(const std::string& mapPath, const std::string& imageFolder = "");

// The folder part of a path, with its trailing slash; empty for a bare file name.
std::string folderOf(const std::string& path);
