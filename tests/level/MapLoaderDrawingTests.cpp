#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include "level/LevelFiles.hpp"
#include "level/MapLoader.hpp"
#include "support/Canvas.hpp"
#include "support/TestWorld.hpp"

namespace {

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
    MapLoader::instance().loadMap(fixtureLevel("loader.tmx"), {0.f, 0.f});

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

}  // namespace
