#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/Tileset.hpp"

// Where tiles come from in a tileset image and how they are laid into a map cell, the way
// Tiled's orthogonal renderer does it.

// Tiled keeps a cell's flips in the top bits of its tile number. The fourth bit rotates tiles
// of hexagonal maps only; it is stripped with the others.
constexpr std::uint32_t kFlipHorizontalBit = 0x80000000u;
constexpr std::uint32_t kFlipVerticalBit = 0x40000000u;
constexpr std::uint32_t kFlipDiagonalBit = 0x20000000u;
constexpr std::uint32_t kHexRotationBit = 0x10000000u;

struct TileNumber {
    int gid = 0;  // without the flag bits; 0 is an empty cell
    bool flipHorizontal = false;
    bool flipVertical = false;
    // x and y swapped, applied before the other two flips; with one of them it is a rotation
    // by a quarter turn.
    bool flipDiagonal = false;
};

// A cell's number as read from the level (the flags make it negative when bit 31 is set).
TileNumber splitTileNumber(int cell);

// The tileset a tile number (flags stripped) comes from: the last of those, in map order,
// whose first number is not above it, stopping at the first one above it; null below the
// first.
const Tileset* tilesetOf(const std::vector<Tileset>& tilesets, std::uint32_t tile);

// Tiles per row of a tileset image of the given width; 0 when not even one tile fits.
int tilesetColumns(const Tileset& tileset, unsigned int imageWidth);

// The image rectangle of the tileset's tile number localId (counted from 0): rows of
// tilesetColumns tiles, margin pixels from the top-left corner, spacing pixels apart. Empty
// when the tile does not lie wholly inside the image.
std::optional<sf::IntRect> tileTextureRect(const Tileset& tileset, int localId,
                                           sf::Vector2u imageSize);

// Why an animation frame of the tileset cannot be shown: its tile lies outside the tileset
// (below 0, or past the tile count when the tileset gives one), or it lasts no time. Empty
// when it can.
std::string frameFault(const Tileset& tileset, const TileFrame& frame);

// A sprite showing the cut of the texture in a map cell, in window pixels: the tile's flips
// applied, its picture's bottom-left corner at the cell's bottom-left corner, so a tile taller
// or wider than the cell reaches up and right beyond it. The cell is in map pixels; the sprite
// is scaled by scale, its position too.
sf::Sprite tileSprite(const sf::Texture& texture, const sf::IntRect& cut, const TileNumber& tile,
                      const sf::FloatRect& cell, float scale);
