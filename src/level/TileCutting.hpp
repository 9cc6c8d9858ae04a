#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <optional>
#include <vector>

#include "level/Tileset.hpp"

// Tiled keeps a tile's flips and rotation in the three top bits of its number.
constexpr std::uint32_t tileFlagBits = 0xE0000000u;

// The tile number of a layer cell without the flag bits.
std::uint32_t tileNumberOf(int cell);

// The tileset a tile number comes from: the last of those, in map order, whose first
// number is not above it, stopping at the first one above it; null below the first.
const Tileset* tilesetOf(const std::vector<Tileset>& tilesets, std::uint32_t tile);

// The texture rectangle of the local tile, cut on the map's grid of cells counted row by
// row. None when the cell size is not positive, the texture cannot hold one cell across
// or the rectangle would reach past the texture.
std::optional<sf::IntRect> cutTile(std::uint32_t localTile, sf::Vector2u textureSize,
                                   sf::Vector2i cellSize);
