/*
 * Follows a tile from the number in a map cell to its pixels, without a loader or a scene.
 * splitTileNumber parts the flip flags from the number, tileTextureRect finds the tile's rectangle
 * in the tileset picture with the column count that tilesetColumns also gives, and tileSprite
 * places, scales and turns that rectangle in its cell. The first tests compare plain values
 * against tables; the last one draws each combination of flips and compares each pixel with a
 * separate calculation of what should be there.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <optional>
#include <string>
#include <vector>

#include "level/TileCutting.hpp"
#include "level/TmxTestSupport.hpp"
#include "support/GlDriver.hpp"

namespace {

// Margin is the border around the whole picture and spacing the gap between neighbouring tiles,
// both in pixels and both 0 unless a test sets them.
Tileset makeTileset(int tileWidth, int tileHeight, int margin = 0, int spacing = 0) {
    Tileset tileset;
    tileset.firstGid = 1;
    tileset.name = "T";
    tileset.tileWidth = tileWidth;
    tileset.tileHeight = tileHeight;
    tileset.margin = margin;
    tileset.spacing = spacing;
    return tileset;
}

}  // namespace

TEST(TileNumbers, FlagBitsSplitOffTheNumber) {
    struct Case {
        std::uint32_t cell;
        int gid;
        bool horizontal, vertical, diagonal;
    };
    // The top four bits are flags and the low 28 the number. The leading hex digit is a sum of 8
    // for horizontal, 4 for vertical and 2 for diagonal, so 0xA is horizontal with diagonal. The
    // last row fills all 28 low bits to show that none of them is lost.
    const Case cases[] = {
        {0u, 0, false, false, false},
        {5u, 5, false, false, false},
        {0x80000005u, 5, true, false, false},
        {0x40000005u, 5, false, true, false},
        {0x20000005u, 5, false, false, true},
        {0xE0000005u, 5, true, true, true},
        {0xA0000005u, 5, true, false, true},
        {0x10000005u, 5, false, false, false},  // hexagonal rotation: no meaning here
        {0x0FFFFFFFu, 0x0FFFFFFF, false, false, false},
    };
    for (const Case& c : cases) {
        // Cells are stored as int, so a number with the horizontal flag arrives negative. The
        // split has to work on the bits and not on the value.
        const TileNumber tile = splitTileNumber(static_cast<int>(c.cell));
        EXPECT_EQ(tile.gid, c.gid) << std::hex << c.cell;
        EXPECT_EQ(tile.flipHorizontal, c.horizontal) << std::hex << c.cell;
        EXPECT_EQ(tile.flipVertical, c.vertical) << std::hex << c.cell;
        EXPECT_EQ(tile.flipDiagonal, c.diagonal) << std::hex << c.cell;
    }
}

TEST(TileNumbers, FlaggedNumbersAsTiledWritesThem_ReadBackWithTheirFlags) {
    // 2147483650 = 0x80000002, 3221225473 = 0xC0000001, 2684354563 = 0xA0000003
    auto map = parseText(layerWithData("2147483650,3221225473,2684354563,1,0,1073741825"));
    const std::vector<int>& cells = map->layers.at(0).data;

    const TileNumber first = splitTileNumber(cells[0]);
    EXPECT_EQ(first.gid, 2);
    EXPECT_TRUE(first.flipHorizontal);
    EXPECT_FALSE(first.flipVertical);
    const TileNumber second = splitTileNumber(cells[1]);
    EXPECT_EQ(second.gid, 1);
    EXPECT_TRUE(second.flipHorizontal && second.flipVertical && !second.flipDiagonal);
    const TileNumber third = splitTileNumber(cells[2]);
    EXPECT_EQ(third.gid, 3);
    EXPECT_TRUE(third.flipHorizontal && !third.flipVertical && third.flipDiagonal);
    EXPECT_EQ(splitTileNumber(cells[5]).gid, 1);
    EXPECT_TRUE(splitTileNumber(cells[5]).flipVertical);
}

TEST(TileCutting, RectanglesAsTiledCutsThem) {
    struct Case {
        const char* label;
        Tileset tileset;
        // Counted from 0 within the tileset, so it is the map's number less firstGid.
        int localId;
        sf::Vector2u image;
        // Empty where the tile has no rectangle that lies wholly inside the picture.
        std::optional<sf::IntRect> expected;
    };
    // A tile starts at margin + column * (tile size + spacing), and likewise for rows. Local tile
    // 5 with margin 2, spacing 1 and four columns is column 1, row 1, at 2 + 9 = 11. Tile 15
    // starts at 29 and ends at 37, so it fits a picture 37 wide even without the far margin; tile
    // 16 would start at y = 38 and run past 39. A picture with no full column must be turned away
    // before the number is divided by the column count.
    const Case cases[] = {
        {"plain: local 9 of a 128 wide image",
         makeTileset(16, 16),
         9,
         {128, 64},
         sf::IntRect(16, 16, 16, 16)},
        {"plain: first tile", makeTileset(16, 16), 0, {128, 64}, sf::IntRect(0, 0, 16, 16)},
        {"plain: last of the first row",
         makeTileset(16, 16),
         7,
         {128, 64},
         sf::IntRect(112, 0, 16, 16)},
        {"plain: below the image", makeTileset(16, 16), 32, {128, 64}, std::nullopt},
        {"leftover columns are not tiles",
         makeTileset(16, 16),
         2,
         {40, 32},
         sf::IntRect(0, 16, 16, 16)},
        {"margin 2, spacing 1", makeTileset(8, 8, 2, 1), 5, {39, 39}, sf::IntRect(11, 11, 8, 8)},
        {"margin 2, spacing 1: last tile",
         makeTileset(8, 8, 2, 1),
         15,
         {39, 39},
         sf::IntRect(29, 29, 8, 8)},
        {"margin 2, spacing 1: past the last row",
         makeTileset(8, 8, 2, 1),
         16,
         {39, 39},
         std::nullopt},
        {"margin only on the far side missing",
         makeTileset(8, 8, 2, 1),
         3,
         {37, 37},
         sf::IntRect(29, 2, 8, 8)},
        {"own size 16 x 24", makeTileset(16, 24), 3, {32, 48}, sf::IntRect(16, 24, 16, 24)},
        {"image narrower than a tile", makeTileset(16, 16), 0, {15, 64}, std::nullopt},
        {"image not loaded", makeTileset(16, 16), 0, {0, 0}, std::nullopt},
        {"number below the tileset", makeTileset(16, 16), -1, {128, 64}, std::nullopt},
        {"tile width 0", makeTileset(0, 16), 0, {128, 64}, std::nullopt},
        {"tile height 0", makeTileset(16, 0), 0, {128, 64}, std::nullopt},
        {"negative margin reaches outside", makeTileset(16, 16, -4), 0, {128, 64}, std::nullopt},
        {"huge number", makeTileset(1, 1), 0x0FFFFFFF, {4, 4}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tileTextureRect(c.tileset, c.localId, c.image), c.expected) << c.label;
    }
}

TEST(TileCutting, ColumnsFollowTheImageWidth) {
    EXPECT_EQ(tilesetColumns(makeTileset(16, 16), 128), 8);
    EXPECT_EQ(tilesetColumns(makeTileset(16, 16), 127), 7);
    // With margin and spacing the count is (39 - 2 + 1) / (8 + 1) = 4, rounded down. The spacing
    // is added once because no gap is needed after the last tile. Width 36 gives 35 / 9 = 3.
    EXPECT_EQ(tilesetColumns(makeTileset(8, 8, 2, 1), 39), 4);
    EXPECT_EQ(tilesetColumns(makeTileset(8, 8, 2, 1), 38), 4);
    EXPECT_EQ(tilesetColumns(makeTileset(8, 8, 2, 1), 36), 3);
    // The margin alone leaves 10 pixels, less than one tile.
    EXPECT_EQ(tilesetColumns(makeTileset(16, 16, 20), 30), 0);
    EXPECT_EQ(tilesetColumns(makeTileset(16, 16), 0), 0);
}

TEST(TilePlacement, PlainTileOfTheCellSize_PlacedAsBeforeFlipsExisted) {
    // Never filled with a picture: the sprite only has to point at it.
    sf::Texture texture;
    const sf::IntRect cut(16, 16, 16, 16);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // The fractions make the exact comparison strict. Going by way of the cell's bottom
            // edge, adding 16 and taking it off again, could round differently in floats and move
            // the tile by a hair.
            const float px = static_cast<float>(column * 16) + 0.3f;
            const float py = static_cast<float>(row * 16) + 0.7f;
            const sf::Sprite sprite =
                tileSprite(texture, cut, TileNumber{10}, {px, py, 16, 16}, 3.75f);
            EXPECT_EQ(sprite.getPosition(), sf::Vector2f(px * 3.75f, py * 3.75f));
            EXPECT_EQ(sprite.getScale(), sf::Vector2f(3.75f, 3.75f));
            EXPECT_EQ(sprite.getRotation(), 0.f);
            EXPECT_EQ(sprite.getTextureRect(), cut);
            EXPECT_EQ(sprite.getTexture(), &texture);
        }
    }
}

namespace {

// A 3 x 2 texture of six colours, each texel its own, so every mirror and turn shows.
sf::Image sixColours() {
    sf::Image image;
    image.create(3, 2);
    const sf::Color colours[] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                                 {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    for (unsigned i = 0; i < 6; ++i) {
        // Filled row by row: i = 4 lands on column 1, row 1.
        image.setPixel(i % 3, i / 3, colours[i]);
    }
    return image;
}

// The texel Tiled shows at (x, y) of the shown picture: the diagonal flip swaps x and y
// first, then the horizontal and vertical flips mirror the result.
sf::Vector2u texelShownAt(unsigned x, unsigned y, const TileNumber& tile, sf::Vector2u shown) {
    if (tile.flipVertical) {
        y = shown.y - 1 - y;
    }
    if (tile.flipHorizontal) {
        x = shown.x - 1 - x;
    }
    if (tile.flipDiagonal) {
        std::swap(x, y);
    }
    return {x, y};
}

// Names a combination in failure messages, such as "H-D" for horizontal with diagonal.
std::string describe(const TileNumber& tile) {
    return std::string(tile.flipHorizontal ? "H" : "-") + (tile.flipVertical ? "V" : "-") +
           (tile.flipDiagonal ? "D" : "-");
}

}  // namespace

TEST(TilePlacement, EveryFlipCombination_ShowsWhatTiledShowsAnchoredBottomLeft) {
    const sf::Image picture = sixColours();
    sf::Texture texture;
    ASSERT_TRUE(texture.loadFromImage(picture));
    sf::RenderTexture canvas;
    ASSERT_TRUE(canvas.create(24, 24));
    GlDriver::keepLoaded();
    // Differs from all six colours, so a gap in the tile cannot pass for one of its texels.
    const sf::Color background(20, 20, 20);

    // A 3 x 2 picture in a 4 x 4 cell at (1, 2) of the map.
    const sf::FloatRect cell(1, 2, 4, 4);
    for (float scale : {1.f, 2.f, 3.f}) {
        for (int flags = 0; flags < 8; ++flags) {
            // The three low bits of the counter stand for horizontal, vertical and diagonal, so 0
            // to 7 goes through all eight combinations.
            const TileNumber tile{1, (flags & 4) != 0, (flags & 2) != 0, (flags & 1) != 0};
            canvas.clear(background);
            canvas.draw(tileSprite(texture, {0, 0, 3, 2}, tile, cell, scale));
            // The drawing has to be finished with display before the canvas texture is read back.
            canvas.display();
            const sf::Image shownImage = canvas.getTexture().copyToImage();

            // A diagonal flip swaps the sides: 3 x 2 becomes 2 x 3.
            const sf::Vector2u shown = tile.flipDiagonal ? sf::Vector2u(2, 3) : sf::Vector2u(3, 2);
            const auto left = static_cast<unsigned>(cell.left);
            // The tile stands on the cell's bottom edge at 2 + 4 = 6 and grows upwards, so its top
            // is 4 when upright and 3 when turned.
            const auto top = static_cast<unsigned>(cell.top + cell.height) - shown.y;
            for (unsigned y = 0; y < 24; ++y) {
                for (unsigned x = 0; x < 24; ++x) {
                    // Whole scales make each map pixel a square block; integer division finds it,
                    // so at scale 3 the canvas columns 3 to 5 belong to map column 1.
                    const unsigned mapX = x / static_cast<unsigned>(scale);
                    const unsigned mapY = y / static_cast<unsigned>(scale);
                    sf::Color expected = background;
                    // Outside the tile the background is expected, so stray pixels fail too. The
                    // lower bounds also keep the subtractions below from wrapping.
                    if (mapX >= left && mapX < left + shown.x && mapY >= top &&
                        mapY < top + shown.y) {
                        const sf::Vector2u texel =
                            texelShownAt(mapX - left, mapY - top, tile, shown);
                        expected = picture.getPixel(texel.x, texel.y);
                    }
                    // Stops at the first wrong pixel, since one misplaced tile would otherwise
                    // report hundreds.
                    ASSERT_EQ(shownImage.getPixel(x, y), expected)
                        << describe(tile) << " scale " << scale << " at " << x << ", " << y;
                }
            }
        }
    }
}
