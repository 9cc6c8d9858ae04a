#include "level/TileCutting.hpp"

std::uint32_t tileNumberOf(int cell) {
    return static_cast<std::uint32_t>(cell) & ~tileFlagBits;
}

const Tileset* tilesetOf(const std::vector<Tileset>& tilesets, std::uint32_t tile) {
    const Tileset* chosen = nullptr;
    for (const Tileset& tileset : tilesets) {
        if (static_cast<long long>(tileset.firstGid) > static_cast<long long>(tile)) {
            break;
        }
        chosen = &tileset;
    }
    return chosen;
}

std::optional<sf::IntRect> cutTile(std::uint32_t localTile, sf::Vector2u textureSize,
                                   sf::Vector2i cellSize) {
    if (cellSize.x <= 0 || cellSize.y <= 0) {
        return std::nullopt;
    }
    const auto width = static_cast<long long>(cellSize.x);
    const auto height = static_cast<long long>(cellSize.y);
    const long long columns = static_cast<long long>(textureSize.x) / width;
    if (columns == 0) {
        return std::nullopt;
    }
    const long long left = width * (localTile % columns);
    const long long top = height * (localTile / columns);
    if (top + height > static_cast<long long>(textureSize.y)) {
        return std::nullopt;
    }
    return sf::IntRect(static_cast<int>(left), static_cast<int>(top), cellSize.x, cellSize.y);
}
