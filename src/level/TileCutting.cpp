/*
 * Finds a tile's picture and places it in a cell. A raw cell number is split into tile and flips,
 * the tile leads to its tileset, the local number to a rectangle of the image, and tileSprite
 * joins rectangle, flips and cell. The functions keep no state.
 */
#include "level/TileCutting.hpp"

#include <algorithm>
#include <climits>

TileNumber splitTileNumber(int cell) {
    const auto bits = static_cast<std::uint32_t>(cell);
    TileNumber tile;
    // With four bits cleared the number fits an int: 0x80000005 gives tile 5, flipped
    // horizontally.
    tile.gid = static_cast<int>(
        bits & ~(kFlipHorizontalBit | kFlipVerticalBit | kFlipDiagonalBit | kHexRotationBit));
    tile.flipHorizontal = (bits & kFlipHorizontalBit) != 0;
    tile.flipVertical = (bits & kFlipVerticalBit) != 0;
    tile.flipDiagonal = (bits & kFlipDiagonalBit) != 0;
    return tile;
}

const Tileset* tilesetOf(const std::vector<Tileset>& tilesets, std::uint32_t tile) {
    const Tileset* chosen = nullptr;
    for (const Tileset& tileset : tilesets) {
        // Relies on ascending first numbers: with 1 and 101, tile 100 belongs to the first tileset
        // and 101 to the second.
        if (static_cast<long long>(tileset.firstGid) > static_cast<long long>(tile)) {
            break;
        }
        chosen = &tileset;
    }
    return chosen;
}

int tilesetColumns(const Tileset& tileset, unsigned int imageWidth) {
    // Tiled cuts a tile at x = margin, margin + step, ... while the tile still ends inside.
    const long long step = static_cast<long long>(tileset.tileWidth) + tileset.spacing;
    // The last tile needs no spacing after it, so one is added. Width 70, margin 2, spacing 1 and
    // tiles of 16 give 69 / 17 = 4 columns.
    const long long room = static_cast<long long>(imageWidth) - tileset.margin + tileset.spacing;
    if (tileset.tileWidth <= 0 || step <= 0 || room <= 0) {
        return 0;
    }
    return static_cast<int>(std::min<long long>(room / step, INT_MAX));
}

std::optional<sf::IntRect> tileTextureRect(const Tileset& tileset, int localId,
                                           sf::Vector2u imageSize) {
    const int columns = tilesetColumns(tileset, imageSize.x);
    if (columns == 0 || localId < 0 || tileset.tileHeight <= 0) {
        return std::nullopt;
    }
    const long long left =
        tileset.margin + static_cast<long long>(localId % columns) *
                             (static_cast<long long>(tileset.tileWidth) + tileset.spacing);
    const long long top =
        tileset.margin + static_cast<long long>(localId / columns) *
                             (static_cast<long long>(tileset.tileHeight) + tileset.spacing);
    // The column count knows nothing of the image's height, so a number past the last row is
    // caught here.
    if (left < 0 || top < 0 || left + tileset.tileWidth > imageSize.x ||
        top + tileset.tileHeight > imageSize.y) {
        return std::nullopt;
    }
    return sf::IntRect(static_cast<int>(left), static_cast<int>(top), tileset.tileWidth,
                       tileset.tileHeight);
}

std::string frameFault(const Tileset& tileset, const TileFrame& frame) {
    if (frame.tileId < 0 || (tileset.tileCount > 0 && frame.tileId >= tileset.tileCount)) {
        return "shows tile " + std::to_string(frame.tileId) + ", which the tileset does not hold" +
               (tileset.tileCount > 0
                    ? " (its tiles are 0 to " + std::to_string(tileset.tileCount - 1) + ")"
                    : std::string());
    }
    if (frame.durationMs <= 0) {
        return "lasts " + std::to_string(frame.durationMs) +
               " ms; a frame needs a duration above 0";
    }
    return "";
}

sf::Sprite tileSprite(const sf::Texture& texture, const sf::IntRect& cut, const TileNumber& tile,
                      const sf::FloatRect& cell, float scale) {
    // The swap of x and y is drawn as a mirror image turned a quarter clockwise; which
    // texture axes are mirrored follows from that.
    const bool mirrorX = tile.flipDiagonal ? tile.flipVertical : tile.flipHorizontal;
    // A diagonal flip alone mirrors y, and the quarter turn then completes the swap; together with
    // a horizontal flip nothing is mirrored and the turn is all.
    const bool mirrorY = tile.flipDiagonal ? !tile.flipHorizontal : tile.flipVertical;
    sf::IntRect rect = cut;
    if (mirrorX) {
        // A negative width makes SFML read the texture backwards from the right edge: left 32 and
        // width 16 become 48 and -16.
        rect.left += rect.width;
        rect.width = -rect.width;
    }
    if (mirrorY) {
        rect.top += rect.height;
        rect.height = -rect.height;
    }

    sf::Sprite sprite;
    sprite.setTexture(texture);
    sprite.setTextureRect(rect);
    // A quarter turn exchanges the sides, so the place in the cell is worked out from the size as
    // shown.
    const float shownWidth = static_cast<float>(tile.flipDiagonal ? cut.height : cut.width);
    const float shownHeight = static_cast<float>(tile.flipDiagonal ? cut.width : cut.height);
    // Anchored at the bottom-left; for a tile of the cell's own height this is cell.top itself.
    const float top = cell.top + (cell.height - shownHeight);
    if (tile.flipDiagonal) {
        // Turned about its top-left corner, the picture extends to the left of that corner.
        sprite.setRotation(90.f);
        // Moving the corner right by the shown width brings the turned picture's left edge back to
        // cell.left.
        sprite.setPosition((cell.left + shownWidth) * scale, top * scale);
    } else {
        sprite.setPosition(cell.left * scale, top * scale);
    }
    // Scales the picture only; a sprite's scale does not touch its position, which was multiplied
    // above.
    sprite.setScale(scale, scale);
    return sprite;
}
