#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <cstdlib>
#include <string>

#include "MapPreview.hpp"
#include "level/MapLoader.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/Canvas.hpp"
#include "support/TestWorld.hpp"

namespace {

const std::string tilesDir = std::string(VESPERKIN_FIXTURES_DIR) + "/tiles/";

sf::Image expectedPicture(const std::string& name) {
    sf::Image picture;
    EXPECT_TRUE(picture.loadFromFile(tilesDir + "expected/" + name + ".png")) << name;
    return picture;
}

// Every pixel, colour and alpha, at most `steps` apart in each channel;
// reports the first difference.
void expectSamePicture(const sf::Image& shown, const sf::Image& expected, const std::string& name,
                       int steps = 0) {
    ASSERT_EQ(shown.getSize(), expected.getSize()) << name;
    const auto near = [steps](sf::Uint8 a, sf::Uint8 b) { return std::abs(a - b) <= steps; };
    for (unsigned y = 0; y < expected.getSize().y; ++y) {
        for (unsigned x = 0; x < expected.getSize().x; ++x) {
            const sf::Color a = shown.getPixel(x, y);
            const sf::Color b = expected.getPixel(x, y);
            ASSERT_TRUE(near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a))
                << name << " at " << x << ", " << y;
        }
    }
}

// The canvas keeps a drawing context, and with it the GL driver, for the whole test.
class MapPreview : public ::testing::Test {
protected:
    TestWorld world;
    Canvas context{1, 1};
};

class MapPreviewOfFixture : public MapPreview, public ::testing::WithParamInterface<const char*> {};

}  // namespace

TEST_P(MapPreviewOfFixture, PictureMatchesTiledsOwnPixelForPixel) {
    const std::string name = GetParam();
    const sf::Image shown = renderMapPreview(tilesDir + name + ".tmx");
    expectSamePicture(shown, expectedPicture(name), name);
}

INSTANTIATE_TEST_SUITE_P(TileFixtures, MapPreviewOfFixture,
                         ::testing::Values("flips", "spaced", "large", "halves"));

// "veils" holds pixels that Qt, and so the preview, rounds through the processor's
// approximate reciprocal: its picture was made on an AMD EPYC, and a processor whose
// reciprocal rounds otherwise sees some pixels one step apart, in Tiled as in the preview
// (see the fixtures' README). Exact on the machine that made it.
TEST_F(MapPreview, HalfTransparentTilesMatchTiledsOwnToOneStep) {
    const sf::Image shown = renderMapPreview(tilesDir + "veils.tmx");
    expectSamePicture(shown, expectedPicture("veils"), "veils", 1);
}

TEST_F(MapPreview, WhatTiledSaves_PictureMatchesTiledsOwnPixelForPixel) {
    // A tileset file in a folder of its own, CSV, base64, zlib, gzip and zstd layers, an
    // animated tile (its first frame), a group with an offset around a hidden group, a hidden
    // layer, and an empty tileset sharing its first number with a full one.
    const std::string tiledDir = std::string(VESPERKIN_FIXTURES_DIR) + "/tiled/";
    const sf::Image shown = renderMapPreview(tiledDir + "features.tmx");
    sf::Image expected;
    ASSERT_TRUE(expected.loadFromFile(tiledDir + "expected/features.png"));
    expectSamePicture(shown, expected, "features");
}

TEST_F(MapPreview, ImagesFromANamedFolder_ObjectsLeftOut) {
    // The map is read from one folder and its tileset images from another; it also holds a
    // player with a sprite, which the picture does not show.
    const std::string elsewhere = std::string(VESPERKIN_FIXTURES_DIR) + "/tiles-elsewhere/";
    const sf::Image shown = renderMapPreview(elsewhere + "flips.tmx", tilesDir);
    expectSamePicture(shown, expectedPicture("flips"), "flips from a named folder");
}

TEST_F(MapPreview, MissingImages_PlaceholderInTheCellsThatHoldTiles) {
    const sf::Image shown = renderMapPreview(tilesDir + "flips.tmx", tilesDir + "no-such-folder");
    ASSERT_EQ(shown.getSize(), sf::Vector2u(128, 48));
    // The cells where either layer holds a tile, as in the game: the magenta and black checker.
    const char* const filled[] = {"########", "########", "##.#####"};
    for (unsigned y = 0; y < 48; ++y) {
        for (unsigned x = 0; x < 128; ++x) {
            const sf::Color pixel = shown.getPixel(x, y);
            if (filled[y / 16][x / 16] == '#') {
                ASSERT_TRUE(pixel == sf::Color::Magenta || pixel == sf::Color::Black)
                    << x << ", " << y;
            } else {
                ASSERT_EQ(pixel, sf::Color::Transparent) << x << ", " << y;
            }
        }
    }
}

TEST_F(MapPreview, MissingMap_ErrorNamesTheFile) {
    try {
        renderMapPreview(tilesDir + "nothing-here.tmx");
        FAIL() << "no error";
    } catch (const MapPreviewError& error) {
        EXPECT_NE(std::string(error.what()).find("nothing-here.tmx"), std::string::npos)
            << error.what();
    }
}

TEST_F(MapPreview, LeavesTheSceneEmptyAndTheLoaderAsItWas) {
    MapLoader& loader = MapLoader::instance();
    const std::string assetPath = loader.assetPath;
    const std::size_t builders = loader.factory.builders.size();

    renderMapPreview(tilesDir + "large.tmx");

    EXPECT_TRUE(GameObjectManager::instance().objects.empty());
    EXPECT_TRUE(GameObjectManager::instance().newObjects.empty());
    EXPECT_EQ(loader.assetPath, assetPath);
    EXPECT_EQ(loader.factory.builders.size(), builders);
    EXPECT_GT(builders, 0u);
}
