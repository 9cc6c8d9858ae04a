#include <gtest/gtest.h>

#include <SFML/Graphics/Color.hpp>
#include <vector>

#include "QtPainting.hpp"

// Pixels of a half-transparent layer over opaque ones, as Tiled's tmxrasterizer paints them
// (a map with a layer at opacity 0.5, coverage 127); mixing in floating point, or in 8 bits,
// misses each of these by one step.
TEST(QtPainting, HalfOpacityOverOpaquePixelsRoundsAsTiledDoes) {
    struct Case {
        sf::Color tile;
        sf::Color below;
        sf::Color painted;
    };
    const Case cases[] = {
        {{220, 231, 223}, {205, 226, 197}, {212, 228, 210}},
        {{135, 69, 73}, {114, 193, 186}, {124, 131, 130}},
        {{86, 238, 239}, {22, 153, 92}, {54, 195, 165}},
        {{212, 2, 104}, {53, 101, 131}, {132, 52, 118}},
        {{86, 23, 13}, {229, 22, 93}, {158, 22, 53}},
        {{254, 217, 35}, {17, 128, 34}, {135, 172, 34}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.painted.toInteger()));
        // A span of five: four painted together and one on its own.
        std::vector<sf::Color> row(5, c.below);
        const std::vector<sf::Color> tile(5, qtPremultiplied(c.tile));
        qtPaintSpan(row.data(), tile.data(), 5, 127);
        for (const sf::Color& pixel : row) {
            EXPECT_EQ(pixel, c.painted);
        }
    }
}

TEST(QtPainting, WhatATileDoesNotCoverKeepsItsPixels) {
    const std::vector<sf::Color> kept = {
        {10, 20, 30, 255}, {0, 0, 0, 0}, {200, 100, 50, 127}, {1, 2, 3, 4}, {90, 80, 70, 211}};
    for (int coverage : {255, 127, 106}) {
        SCOPED_TRACE(coverage);
        std::vector<sf::Color> row = kept;
        const std::vector<sf::Color> clear(kept.size(), sf::Color::Transparent);
        qtPaintSpan(row.data(), clear.data(), static_cast<int>(row.size()), coverage);
        EXPECT_EQ(row, kept);
    }
}

TEST(QtPainting, OpaqueTilesAtFullOpacityReplaceAndTransparentOnesLeaveAlone) {
    std::vector<sf::Color> row = {{10, 20, 30, 255}, {0, 0, 0, 0}, {5, 6, 7, 255}};
    const std::vector<sf::Color> tile = {{40, 50, 60, 255}, {70, 80, 90, 255}, {0, 0, 0, 0}};
    qtPaintSpan(row.data(), tile.data(), 3, 255);
    EXPECT_EQ(row, (std::vector<sf::Color>{{40, 50, 60, 255}, {70, 80, 90, 255}, {5, 6, 7, 255}}));
}
