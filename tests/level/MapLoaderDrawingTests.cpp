#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <string>

#include "level/LevelFiles.hpp"
#include "level/MapLoader.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/LayerRenderer.hpp"
#include "support/Canvas.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace levelfiles;

// The fixture tilesets fill each 16 x 16 tile with one colour.
sf::Color dungeonTile(int local) {
    return sf::Color(static_cast<sf::Uint8>(4 * local + 3), 200, 40);
}
sf::Color propsTile(int local) {
    return sf::Color(40, static_cast<sf::Uint8>(30 * local + 10), 200);
}

TEST(MapLoaderDrawingTest, TileLayersShowTheTilesTheMapNames) {
    TestWorld world;
    ErrCapture err;
    Canvas canvas(240, 120);
    MapLoader::instance().loadScenery(fixtureLevel("loader.tmx"), {0.f, 0.f});

    const sf::Image shown = canvas.drawLayers();

    // Cells are 60 window pixels wide; sample each near its middle.
    EXPECT_EQ(shown.getPixel(30, 30), dungeonTile(63));
    EXPECT_EQ(shown.getPixel(90, 30), propsTile(0));
    EXPECT_EQ(shown.getPixel(150, 30), propsTile(5));
    EXPECT_EQ(shown.getPixel(210, 30), dungeonTile(9));
    // The whole tile, edges included, and nothing of its neighbours in the sheet.
    EXPECT_EQ(shown.getPixel(180, 0), dungeonTile(9));
    EXPECT_EQ(shown.getPixel(239, 59), dungeonTile(9));
    // The layer "Don't include" would have covered the whole of row 1 with tile 1.
    EXPECT_EQ(shown.getPixel(30, 90), sf::Color::Black);
    EXPECT_EQ(shown.getPixel(210, 90), sf::Color::Black);
}

struct LoadedMap {
    const char* label;
    std::string map;
    std::string imageFolder;
};

void PrintTo(const LoadedMap& loaded, std::ostream* os) {
    *os << loaded.label;
}

const std::string fixtures = std::string(VESPERKIN_FIXTURES_DIR) + "/";

class BatchedMapDrawing : public ::testing::TestWithParam<LoadedMap> {};

// Each layer as one vertex array per texture against each tile sprite drawn on its own, as
// layers were drawn before: at the game's scale, flips, turns and larger tiles included.
TEST_P(BatchedMapDrawing, ShowsWhatDrawingEachTileSpriteShowed) {
    TestWorld world;
    ErrCapture err;
    Canvas canvas(1920, 1080);
    MapLoader::instance().assetPath = GetParam().imageFolder;
    // Only the tile layers are compared; the map's objects stay bare.
    MapLoader::instance().factory.builders.clear();
    ASSERT_NE(MapLoader::instance().loadScenery(GetParam().map, {1.f, 2.f}), nullptr);

    sf::RenderTexture oneByOne;
    ASSERT_TRUE(oneByOne.create(1920, 1080));
    oneByOne.clear();
    std::size_t sprites = 0;
    std::size_t drawCalls = 0;
    for (const auto& object : GameObjectManager::instance().objects) {
        if (LayerRenderer* layer = object->getComponent<LayerRenderer>()) {
            for (const sf::Sprite& tile : layer->tiles) {
                oneByOne.draw(tile);
            }
            sprites += layer->tiles.size();
            drawCalls += layer->drawCalls();
        }
    }
    oneByOne.display();
    const sf::Image expected = oneByOne.getTexture().copyToImage();
    const sf::Image shown = canvas.drawLayers();

    ASSERT_GT(sprites, 0u);
    EXPECT_LT(drawCalls, sprites);
    for (unsigned y = 0; y < 1080; ++y) {
        for (unsigned x = 0; x < 1920; ++x) {
            ASSERT_EQ(shown.getPixel(x, y), expected.getPixel(x, y)) << x << ", " << y;
        }
    }
}

// The shipped level and fixtures with flips, turns, larger and spaced tiles.
INSTANTIATE_TEST_SUITE_P(
    Maps, BatchedMapDrawing,
    ::testing::Values(LoadedMap{"shipped level", std::string(VESPERKIN_ASSETS_DIR) + "/Map.tmx",
                                std::string(VESPERKIN_ASSETS_DIR) + "/"},
                      LoadedMap{"loader", fixtures + "level/loader.tmx", fixtures + "assets/"},
                      LoadedMap{"flips", fixtures + "tiles/flips.tmx", fixtures + "tiles/"},
                      LoadedMap{"large", fixtures + "tiles/large.tmx", fixtures + "tiles/"},
                      LoadedMap{"spaced", fixtures + "tiles/spaced.tmx", fixtures + "tiles/"}));

}  // namespace
