/*
 * Measures whether the rim of the bat stands out from the floors of the listed arenas. For each
 * arena the map is parsed and floorColours() gathers the floor colours, with and without candle
 * light; outlinePixels() then picks the rim of each bat frame. The test pairs every rim pixel with
 * every floor colour and judges a frame by its worst pair, so a single dark rim pixel is enough to
 * fail. TilePictures holds the loaded tileset images that the gathering reads from.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "level/Arenas.hpp"
#include "level/LevelFile.hpp"
#include "level/TileCutting.hpp"
#include "level/TileMap.hpp"
#include "level/TmxReader.hpp"
#include "support/Contrast.hpp"
#include "support/RealAssets.hpp"

namespace {

using contrast::over;

// sf::Color has no less-than of its own, which std::set and std::map need. Comparing the packed
// integers includes alpha, so colours differing only in opacity stay apart.
struct ColourOrder {
    bool operator()(sf::Color a, sf::Color b) const { return a.toInteger() < b.toInteger(); }
};
using Colours = std::set<sf::Color, ColourOrder>;

// Counts each exact colour and takes the most frequent; on a tie the one first in ColourOrder
// wins. The cut must hold at least one pixel, as the result is read from the greatest entry.
sf::Color dominant(const sf::Image& image, const sf::IntRect& cut) {
    std::map<sf::Color, int, ColourOrder> counts;
    for (int y = cut.top; y < cut.top + cut.height; ++y) {
        for (int x = cut.left; x < cut.left + cut.width; ++x) {
            ++counts[image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))];
        }
    }
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

sf::Color mostOpaque(const sf::Image& image, const sf::IntRect& cut) {
    sf::Color strongest = sf::Color::Transparent;
    for (int y = cut.top; y < cut.top + cut.height; ++y) {
        for (int x = cut.left; x < cut.left + cut.width; ++x) {
            const sf::Color c = image.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            // Only a strictly higher alpha replaces the pixel held, so the first of equals stays,
            // and a fully see-through cut gives Transparent.
            strongest = c.a > strongest.a ? c : strongest;
        }
    }
    return strongest;
}

// A cell's tile picture: the tileset image and where the tile lies in it.
struct TileCut {
    // Points into the cache of the TilePictures that made it, so it must not be used after that
    // object is gone.
    const sf::Image* image = nullptr;
    sf::IntRect rect;
};

// Loads each tileset image when a tile first needs it and keeps it by its source name. The map is
// held by reference and must outlive this object. A std::map does not move its entries, so image
// pointers given out earlier stay valid while more images are added.
class TilePictures {
public:
    explicit TilePictures(const TileMap& map) : map_(map) {}

    // Empty (no image) for an empty cell.
    TileCut of(int cell) {
        const TileNumber number = splitTileNumber(cell);
        const Tileset* tileset =
            number.gid == 0 ? nullptr
                            : tilesetOf(map_.tilesets, static_cast<std::uint32_t>(number.gid));
        if (tileset == nullptr) {
            return {};
        }
        sf::Image& image = images_[tileset->imageSource];
        // Looking up a new name has just created an empty image, so a width of 0 means it is not
        // loaded yet.
        if (image.getSize().x == 0) {
            EXPECT_TRUE(image.loadFromFile(RealAssets::path(tileset->imageSource)))
                << tileset->imageSource;
        }
        const auto rect =
            tileTextureRect(*tileset, number.gid - tileset->firstGid, image.getSize());
        EXPECT_TRUE(rect.has_value()) << "tile " << number.gid;
        // A tile without a rectangle has already failed the test; the empty result lets the caller
        // pass over it.
        return rect ? TileCut{&image, *rect} : TileCut{};
    }

private:
    const TileMap& map_;
    std::map<std::string, sf::Image> images_;
};

// Gives the first layer of that name, or null; the pointer is into the map and lives no longer
// than it does.
const TileLayer* layerNamed(const TileMap& map, const std::string& name) {
    for (const TileLayer& layer : map.layers) {
        if (layer.name == name) {
            return &layer;
        }
    }
    return nullptr;
}

// The colours a bat flies over: each floor tile's dominant colour, and where a pool of candle
// light lies on the floor, that colour under the pool's brightest pixel.
Colours floorColours(const TileMap& map) {
    Colours colours;
    const TileLayer* floor = layerNamed(map, "Floor");
    EXPECT_NE(floor, nullptr) << "no Floor layer";
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so the missing
    // layer is handled by hand.
    if (floor == nullptr) {
        return colours;
    }
    const TileLayer* light = layerNamed(map, "Candle Light");
    TilePictures pictures(map);
    for (std::size_t i = 0; i < floor->data.size(); ++i) {
        const TileCut ground = pictures.of(floor->data[i]);
        if (ground.image == nullptr) {
            continue;
        }
        const sf::Color base = dominant(*ground.image, ground.rect);
        // The unlit colour is kept even where light falls, so both must pass; the set drops
        // repeats.
        colours.insert(base);
        const TileCut pool =
            light != nullptr && i < light->data.size() ? pictures.of(light->data[i]) : TileCut{};
        if (pool.image != nullptr) {
            colours.insert(over(base, mostOpaque(*pool.image, pool.rect)));
        }
    }
    return colours;
}

// The pixels of a frame's silhouette that touch see-through ones (or the frame's edge).
std::vector<sf::Color> outlinePixels(const sf::Image& sheet, int frameSize, int frame) {
    const int columns = static_cast<int>(sheet.getSize().x) / frameSize;
    // Frames are counted row by row: with 4 columns of 32 pixels, frame 5 starts at (32, 32).
    const int left = frameSize * (frame % columns);
    const int top = frameSize * (frame / columns);
    const auto at = [&](int x, int y) {
        // Treating everything outside the frame as see-through gives a silhouette at the border
        // its edge, and keeps pixels of neighbouring frames out. It also matters because
        // getPixel() does not check its bounds.
        if (x < 0 || y < 0 || x >= frameSize || y >= frameSize) {
            return sf::Color::Transparent;
        }
        return sheet.getPixel(static_cast<unsigned>(left + x), static_cast<unsigned>(top + y));
    };
    std::vector<sf::Color> edge;
    for (int y = 0; y < frameSize; ++y) {
        for (int x = 0; x < frameSize; ++x) {
            // Any alpha above 0 belongs to the silhouette, and only the four direct neighbours
            // count, not the diagonal ones.
            if (at(x, y).a != 0 && (at(x - 1, y).a == 0 || at(x + 1, y).a == 0 ||
                                    at(x, y - 1).a == 0 || at(x, y + 1).a == 0)) {
                edge.push_back(at(x, y));
            }
        }
    }
    return edge;
}

// Bats are dark; a light rim keeps every frame of them apart from every floor they fly over
// in every arena, at the contrast asked of text beside its background (3 : 1).
TEST(BatOutlineContent, EveryBatFrameIsRimmedInAColourThatStandsOutFromEveryArenaFloor) {
    RealAssets assets;
    sf::Image bat;
    ASSERT_TRUE(bat.loadFromFile(RealAssets::path("Textures/bat.png")));
    Arenas::instance().reset();
    ASSERT_GE(Arenas::instance().list.size(), 2u);
    for (const Arenas::Arena& arena : Arenas::instance().list) {
        SCOPED_TRACE(arena.path);
        std::string text = LevelFile::read(arena.path);
        const std::unique_ptr<TileMap> map =
            parseTileMap(text.data(), std::filesystem::path(arena.path).parent_path().string());
        ASSERT_NE(map, nullptr);
        const auto floors = floorColours(*map);
        ASSERT_FALSE(floors.empty());
        for (int frame = 0; frame < 16; ++frame) {
            const std::vector<sf::Color> edge = outlinePixels(bat, 32, frame);
            // Without this an empty frame would pass, as no pair would ever lower the starting
            // value.
            ASSERT_GT(edge.size(), 20u) << "bat frame " << frame;
            // The contrast of black on white, the highest on the scale the 3 : 1 limit belongs to,
            // so any weaker pair replaces it.
            double lowest = 21.0;
            sf::Color worstEdge;
            sf::Color worstFloor;
            for (const sf::Color floor : floors) {
                for (const sf::Color pixel : edge) {
                    // A rim pixel may be partly see-through, so it is first laid over the floor
                    // and the colour that results is compared with the bare floor.
                    const double ratio = contrast::ratio(over(floor, pixel), floor);
                    if (ratio < lowest) {
                        lowest = ratio;
                        worstEdge = pixel;
                        worstFloor = floor;
                    }
                }
            }
            // The channels are cast to int because a stream would print them as characters.
            EXPECT_GE(lowest, 3.0) << "bat frame " << frame << ": rim pixel (" << int(worstEdge.r)
                                   << ", " << int(worstEdge.g) << ", " << int(worstEdge.b) << ", "
                                   << int(worstEdge.a) << ") on floor (" << int(worstFloor.r)
                                   << ", " << int(worstFloor.g) << ", " << int(worstFloor.b) << ")";
        }
    }
}

}  // namespace
