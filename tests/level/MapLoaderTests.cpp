/*
 * Loads levels through MapLoader's loadScenery and checks what comes out: the scene objects in
 * GameObjectManager, the tile sprites in each layer's LayerRenderer, the tileset textures the
 * loader keeps, and the lines written to SFML's error stream. Levels come from the fixture
 * loader.tmx or from text that a test puts together and writes to a temporary file. The loader and
 * the object manager are singletons shared by the tests, so a test that loads several independent
 * levels resets them between loads. Expected positions follow from a scale of 3.75, which turns a
 * 16 pixel tile into 60 window pixels.
 */
#include <gtest/gtest.h>

#include <SFML/Graphics/Texture.hpp>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "level/LevelFiles.hpp"
#include "level/Map.hpp"
#include "level/MapLoader.hpp"
#include "level/WorldScale.hpp"
#include "scene/GameObject.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/LayerRenderer.hpp"
#include "scene/SpriteRenderer.hpp"
#include "scene/TextureCache.hpp"
#include "support/TestWorld.hpp"

namespace {

using namespace levelfiles;

// Dungeon covers the numbers 1 to 64, as its 128 x 128 picture holds 8 x 8 tiles, and Props starts
// right after it at 65. A tile number of 65 or more therefore has to pick the second tileset.
const std::string twoTilesets = tilesetWith("Dungeon", 1, "Textures/tiles-a.png") +
                                tilesetWith("Props", 65, "Textures/tiles-b.png");

// Members are built in the order they are declared and destroyed in reverse, so the error stream
// gets its own buffer back before the world is torn down.
class MapLoaderTest : public ::testing::Test {
protected:
    GameObject* load(const std::string& path, sf::Vector2f offset = {0.f, 0.f}) {
        return MapLoader::instance().loadScenery(path, offset);
    }

    // Each call writes the same file name and truncates it, so a second level in one test replaces
    // the first on disk.
    GameObject* loadText(const std::string& text, sf::Vector2f offset = {0.f, 0.f}) {
        return load(writeLevel(text), offset);
    }

    static GameObject* find(const std::string& name) {
        return GameObjectManager::instance().find(name);
    }

    // The reference points into the renderer itself, so it is good only while that layer object
    // lives. Copy a sprite out if it has to outlast a reset.
    static std::vector<sf::Sprite>& tilesOf(const std::string& layerObject) {
        GameObject* object = find(layerObject);
        EXPECT_NE(object, nullptr) << layerObject;
        return object->getComponent<LayerRenderer>()->tiles;
    }

    // A bare pointer for comparing identities; it does not keep the texture alive.
    static const sf::Texture* textureOf(const std::string& tileset) {
        return MapLoader::instance().tilesetTextures.at(tileset).get();
    }

    TestWorld world;
    ErrCapture err;
};

TEST_F(MapLoaderTest, MissingFileLogsAndBuildsNothing) {
    EXPECT_EQ(load("../assets/NoSuchMap.tmx"), nullptr);

    // The whole list is compared, so a second line about the same failure would break the test as
    // well.
    EXPECT_EQ(err.lines(),
              std::vector<std::string>{"loadMap: could not open file ../assets/NoSuchMap.tmx"});
    // Objects that have joined the scene and objects still waiting to join are held apart, so both
    // lists must be empty to show that nothing was built.
    EXPECT_TRUE(GameObjectManager::instance().objects.empty());
    EXPECT_TRUE(GameObjectManager::instance().newObjects.empty());
}

TEST_F(MapLoaderTest, LogNamesTheMapTilesetsAndIncludedLayersInOrder) {
    load(fixtureLevel("loader.tmx"));

    // The comparison is exact, wording included, so a change to a log text has to be made here
    // too. The layer left out of the scene gets no line of its own.
    const std::vector<std::string> expected = {
        "Load tilemap with size: 10, 2 and tilesize: 16, 16",
        "Load tileset: Dungeon width filename: Textures/tiles-a.png and tilesize: 16, 16",
        "Load tileset: Props width filename: Textures/tiles-b.png and tilesize: 16, 16",
        "Load layer: Floor with width: 10 and height: 2",
        "Load layer: Decor with width: 10 and height: 2",
    };
    EXPECT_EQ(err.lines(), expected);
}

TEST_F(MapLoaderTest, SkippedLayerKeepsTheIndexOfTheNextOne) {
    load(fixtureLevel("loader.tmx"));

    // The number in a layer object's name counts the layers in the file, not those built: the
    // second layer is skipped, and the third is still layer_2.
    EXPECT_NE(find("layer_0"), nullptr);
    EXPECT_EQ(find("layer_1"), nullptr);
    EXPECT_NE(find("layer_2"), nullptr);
}

TEST_F(MapLoaderTest, EmptyLayerStillGetsItsObjectAndRenderer) {
    load(fixtureLevel("loader.tmx"));

    GameObject* decor = find("layer_2");
    ASSERT_NE(decor, nullptr);
    LayerRenderer* renderer = decor->getComponent<LayerRenderer>();
    ASSERT_NE(renderer, nullptr);
    // No cell of this layer holds a tile, yet code that looks the layer up by name can rely on
    // finding the object and its renderer.
    EXPECT_TRUE(renderer->tiles.empty());
    EXPECT_EQ(renderer->layer, 0);
    EXPECT_EQ(decor->getPosition(), sf::Vector2f(0.f, 0.f));
}

TEST_F(MapLoaderTest, EachTileComesFromTheLastTilesetStartingAtOrBelowIt) {
    load(fixtureLevel("loader.tmx"));
    // Cells 0 to 3 hold the tiles 64, 65, 70 and 10; cell 19 holds tile 1.
    const std::vector<sf::Sprite>& tiles = tilesOf("layer_0");
    ASSERT_EQ(tiles.size(), 5u);

    struct Expected {
        const char* tileset;
        sf::IntRect rect;
    };
    // The local number is the cell's number less the tileset's first one, then column = local %
    // columns and row = local / columns. For 70 that is 70 - 65 = 5, and with four columns column
    // 1, row 1. Tiles 70 and 10 end up with the same rectangle, so only the texture check tells
    // them apart.
    const Expected expected[] = {
        {"Dungeon", {112, 112, 16, 16}},  // 64: the first tileset's last tile
        {"Props", {0, 0, 16, 16}},        // 65: the second tileset's first
        {"Props", {16, 16, 16, 16}},      // 70: its local tile 5 of four columns
        {"Dungeon", {16, 16, 16, 16}},    // 10: local tile 9 of eight columns
        {"Dungeon", {0, 0, 16, 16}},      // 1
    };
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tiles[i].getTexture(), textureOf(expected[i].tileset));
        EXPECT_EQ(tiles[i].getTextureRect(), expected[i].rect);
    }
}

TEST_F(MapLoaderTest, TilesArePlacedAndScaledInWindowPixels) {
    load(fixtureLevel("loader.tmx"));
    const std::vector<sf::Sprite>& tiles = tilesOf("layer_0");
    ASSERT_EQ(tiles.size(), 5u);

    // Cell 3 starts at 3 * 16 = 48 map pixels, and 48 * 3.75 = 180. Empty cells make no sprite, so
    // the index in the list is not the cell number: the fifth sprite belongs to cell 19. The
    // factor 3.75 is exact in a float, which allows comparing without a tolerance.
    EXPECT_EQ(tiles[3].getPosition(), sf::Vector2f(180.f, 0.f));   // cell 3
    EXPECT_EQ(tiles[4].getPosition(), sf::Vector2f(540.f, 60.f));  // cell 19: column 9, row 1
    for (const sf::Sprite& tile : tiles) {
        EXPECT_EQ(tile.getScale(), sf::Vector2f(3.75f, 3.75f));
    }
}

TEST_F(MapLoaderTest, OffsetMovesTilesAndObjectsInMapPixels) {
    load(fixtureLevel("loader.tmx"), {4.f, -8.f});

    // The offset is added before scaling: (48 + 4) * 3.75 = 195 across and -8 * 3.75 = -30 down.
    // Added after scaling, it would give 184 and -8.
    EXPECT_EQ(tilesOf("layer_0")[3].getPosition(), sf::Vector2f((48 + 4) * 3.75f, -8 * 3.75f));
    GameObject* crate = find("Crate");
    ASSERT_NE(crate, nullptr);
    // The crate stands at (20, 40) in the file, so the offset takes it to (24, 32) in map pixels
    // and (90, 120) in the window.
    EXPECT_EQ(crate->getPosition(), sf::Vector2f(24 * 3.75f, 32 * 3.75f));
}

TEST_F(MapLoaderTest, MapObjectAt20And40StandsAt75And150) {
    load(fixtureLevel("loader.tmx"));

    GameObject* crate = find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->getPosition(), sf::Vector2f(75.f, 150.f));
}

TEST_F(MapLoaderTest, EverythingHasJoinedAndStartedWhenLoadReturns) {
    GameObject* map = load(fixtureLevel("loader.tmx"));

    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->name, "map");
    // Two objects of this level are named "map", so this also settles that a search by name yields
    // the one loadScenery returned.
    EXPECT_EQ(find("map"), map);
    EXPECT_TRUE(GameObjectManager::instance().newObjects.empty());
    GameObject* crate = find("Crate");
    ASSERT_NE(crate, nullptr);
    // Components wait in a list of their own until they start; an empty one means that the crate
    // needs no further frame to be ready.
    EXPECT_TRUE(crate->newComponents.empty());
    SpriteRenderer* sprite = crate->getComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->texture->getSize(), sf::Vector2u(64, 64));
}

TEST_F(MapLoaderTest, SceneOrderIsLayersThenMapThenMapObjects) {
    load(fixtureLevel("loader.tmx"));

    std::vector<std::string> names;
    for (const auto& object : GameObjectManager::instance().objects) {
        names.push_back(object->name);
    }
    // The first "map" is the object loadScenery returns; the second is a map object that happens
    // to have that name. The empty strings are map objects without a name, which still get a place
    // in the scene. The order matters wherever objects are handled in list order.
    const std::vector<std::string> expected = {"layer_0", "layer_2", "map", "Crate", "map",
                                               "",        "",        "",    "Stray"};
    EXPECT_EQ(names, expected);
}

TEST_F(MapLoaderTest, MapComponentHoldsTheMapsSize) {
    GameObject* map = load(fixtureLevel("loader.tmx"));

    Map* component = map->getComponent<Map>();
    ASSERT_NE(component, nullptr);
    // The size is in map pixels, 10 * 16 by 2 * 16, and not scaled to the window, where it would
    // be 600 x 120.
    EXPECT_EQ(component->mapSize, sf::Vector2f(160.f, 32.f));
}

// The colliders and the "c_" properties of play are the match's to read: the
// scene has the objects' pictures and nothing else of them.
TEST_F(MapLoaderTest, MapObjectsGetTheirPicturesAlone) {
    GameObject* map = load(fixtureLevel("loader.tmx"));

    ASSERT_EQ(map->components.size(), 1u);
    // typeid of the dereferenced pointer gives the component's actual class, so a class derived
    // from Map would not pass.
    EXPECT_EQ(typeid(*map->components[0]), typeid(Map));
    GameObject* crate = find("Crate");
    ASSERT_NE(crate, nullptr);
    ASSERT_EQ(crate->components.size(), 1u);
    EXPECT_EQ(typeid(*crate->components[0]), typeid(SpriteRenderer));
    for (const auto& object : GameObjectManager::instance().objects) {
        // The exceptions are picked by pointer and not by name, because the other object called
        // "map" must be bare too.
        if (object.get() != map && object.get() != crate &&
            object->getComponent<LayerRenderer>() == nullptr) {
            EXPECT_TRUE(object->components.empty()) << object->name;
        }
    }
}

TEST_F(MapLoaderTest, LoadingAgainReplacesEveryTextureAndOldTilesKeepTheirs) {
    load(fixtureLevel("loader.tmx"));
    // Holding a share keeps the old texture alive through the second load. Its address cannot be
    // given to a new texture, so comparing addresses later is meaningful.
    const std::shared_ptr<sf::Texture> first = MapLoader::instance().tilesetTextures.at("Dungeon");
    const sf::Texture* firstProps = textureOf("Props");
    // Copied, not referenced: the copy still points at the first load's texture, as an sf::Sprite
    // stores only a pointer to it.
    const sf::Sprite oldTile = tilesOf("layer_0")[3];

    // There is no reset in between, so the first level's objects stay in the scene next to the
    // second's.
    load(fixtureLevel("loader.tmx"));

    // The tileset names are the same in both loads, so a loader that reused an entry found under
    // its name would fail here.
    EXPECT_NE(textureOf("Dungeon"), first.get());
    EXPECT_NE(textureOf("Props"), firstProps);
    // The first level's layers still share their textures, which stay whole.
    EXPECT_GE(first.use_count(), 2);
    EXPECT_EQ(oldTile.getTexture(), first.get());
    EXPECT_EQ(first->getSize(), sf::Vector2u(128, 128));
}

TEST_F(MapLoaderTest, TilesOfATilesetPictureThatCannotBeLoadedShowThePlaceholderAndOneLine) {
    // Taken as pixels once, before the resets in the loop, so each case is measured against the
    // same picture.
    const sf::Image checker = TextureCache::placeholder().copyToImage();
    const struct {
        const char* image;
        const char* reason;
    } cases[] = {
        {"Textures/missing.png", "does not exist"},
        {"Textures", "is a folder"},
        {"gamecontrollerdb.txt", "is not a picture"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        // Without the reset, layer_0 of an earlier case would still be in the scene and could be
        // the one found; clearing the log keeps the count of lines to this case.
        TestWorld::resetSingletons();
        err.clear();
        loadText(mapWith(tilesetWith("Lost", 1, c.image) + layerWith("Floor", "1,2,0,3")));

        const std::vector<std::string> lines = err.linesStartingWith("Tileset \"Lost\"");
        ASSERT_EQ(lines.size(), 1u);
        // Finding the text at position 0 makes this a prefix check: whatever follows the reason in
        // the line is left open.
        EXPECT_EQ(lines[0].rfind("Tileset \"Lost\": the picture ../assets/" + std::string(c.image) +
                                     " " + c.reason,
                                 0),
                  0u)
            << lines[0];
        const std::vector<sf::Sprite>& tiles = tilesOf("layer_0");
        ASSERT_EQ(tiles.size(), 3u);
        for (const sf::Sprite& tile : tiles) {
            // The cells 1, 2 and 3 would be cut from different places of a real picture. With the
            // placeholder each shows the same 16 x 16 from its corner, and the 0 between them
            // still makes no tile.
            EXPECT_EQ(tile.getTextureRect(), sf::IntRect(0, 0, 16, 16));
            ASSERT_NE(tile.getTexture(), nullptr);
            EXPECT_TRUE(tile.getTexture()->isRepeated());
            const sf::Image shown = tile.getTexture()->copyToImage();
            // The sizes must agree before the bytes are compared, since std::equal takes its
            // length from the first range alone. Each pixel has four bytes, hence the factor 4.
            ASSERT_EQ(shown.getSize(), checker.getSize());
            EXPECT_TRUE(std::equal(shown.getPixelsPtr(),
                                   shown.getPixelsPtr() + 4 * shown.getSize().x * shown.getSize().y,
                                   checker.getPixelsPtr()));
        }
    }
}

TEST(MapLoaderOpacity, CoverageStaysWithin0And255WhateverTheOpacity) {
    // Half opacity gives 0.5 * 255 = 127.5, which is cut to 127 and not rounded up. NaN has to be
    // caught on its own, as converting it to an integer is undefined.
    const std::pair<float, int> cases[] = {{std::nanf(""), 0}, {-1.f, 0},  {0.f, 0},
                                           {0.5f, 127},        {1.f, 255}, {7.f, 255}};
    for (const auto& [opacity, coverage] : cases) {
        EXPECT_EQ(MapLoader::opacityCoverage(opacity), coverage) << opacity;
    }
}

TEST_F(MapLoaderTest, AnimationFramesThatCannotBeShownAreLeftOutWithALineEach) {
    // Tile 0 plays tile 500 (beyond the 64), tile 2, then tile 3 for no time.
    const std::string tileset =
        R"(<tileset firstgid="1" name="Anim" tilewidth="16" tileheight="16" tilecount="64">)"
        R"(<image source="Textures/tiles-a.png"/><tile id="0"><animation>)"
        R"(<frame tileid="500" duration="100"/><frame tileid="2" duration="100"/>)"
        R"(<frame tileid="3" duration="0"/></animation></tile></tileset>)";
    loadText(mapWith(tileset + layerWith("Floor", "1")));

    const std::vector<std::string> lines =
        err.linesStartingWith("Tileset \"Anim\", tile 0: animation frame");
    // Frames are numbered by their place in the file: the frame without duration stays frame 2
    // although frame 0 was dropped before it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("frame 0 shows tile 500"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("frame 2 lasts 0 ms"), std::string::npos) << lines[1];
    // The one frame left is shown still.
    const std::vector<sf::Sprite>& tiles = tilesOf("layer_0");
    ASSERT_EQ(tiles.size(), 1u);
    // The cell names tile 0, whose own rectangle starts at x = 0. The 32 comes from tile 2, the
    // frame that is left, so the animation decides the picture even when nothing moves.
    EXPECT_EQ(tiles[0].getTextureRect(), sf::IntRect(32, 0, 16, 16));
    EXPECT_TRUE(find("layer_0")->getComponent<LayerRenderer>()->animatedTiles.empty());
}

TEST_F(MapLoaderTest, CellsWithoutAValidRectangleAreSkipped) {
    // 4 lies below the first tileset's first number, 5; local tile 195 would be cut far
    // below the 128 pixel high image; local tiles 1 and 12 are fine.
    const std::string text = mapWith(tilesetWith("Dungeon", 5, "Textures/tiles-a.png") +
                                     layerWith("Floor", "4,6,200,0,17"));
    // The local numbers are 6 - 5 = 1 and 17 - 5 = 12, which is column 4, row 1 of eight columns.
    // For 200 the row would be 195 / 8 = 24, at y = 384.
    loadText(text);

    const std::vector<sf::Sprite>& tiles = tilesOf("layer_0");
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_EQ(tiles[0].getTextureRect(), sf::IntRect(16, 0, 16, 16));
    EXPECT_EQ(tiles[1].getTextureRect(), sf::IntRect(64, 16, 16, 16));
    // The sprite keeps the place of its cell, column 4, although the cells before it were skipped.
    EXPECT_EQ(tiles[1].getPosition(), sf::Vector2f(4 * 60.f, 0.f));
}

TEST_F(MapLoaderTest, MapTileSizeOfZeroOrLessDrawsNoTile) {
    // The map element is written out by hand because mapWith gives both sides one size. The
    // tileset keeps its 16 x 16 tiles, so the map's own size is the only thing wrong.
    for (const char* size : {R"(tilewidth="0" tileheight="16")", R"(tilewidth="16" tileheight="0")",
                             R"(tilewidth="-16" tileheight="16")"}) {
        SCOPED_TRACE(size);
        TestWorld::resetSingletons();
        const std::string text = std::string(R"(<map width="3" height="1" )") + size + ">" +
                                 tilesetWith("Dungeon", 1, "Textures/tiles-a.png") +
                                 layerWith("Floor", "1,2,3", 3, 1) + "</map>";
        GameObject* map = loadText(text);
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(tilesOf("layer_0").empty());
    }
}

TEST_F(MapLoaderTest, FlippedTilesComeFromTheTilesetOfTheirNumberWithTheirFlips) {
    // Tile 10 with each flag bit and all three; the sign bit makes the text negative
    // once read, as the file stores it unsigned. 70 with its flags would pick no tileset
    // before the flags are stripped.
    const std::string csv = std::to_string(0x80000000u + 10) + "," +
                            std::to_string(0x40000000u + 10) + "," +
                            std::to_string(0x20000000u + 10) + "," +
                            std::to_string(0xE0000000u + 70) + "," + std::to_string(0x80000000u);
    loadText(mapWith(twoTilesets + layerWith("Floor", csv)));

    const std::vector<sf::Sprite>& tiles = tilesOf("layer_0");
    // Five cells but four sprites: the last cell has a flag and the number 0, and counts as empty
    // once the flag is gone.
    ASSERT_EQ(tiles.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tiles[i].getTexture(), textureOf("Dungeon"));
        EXPECT_EQ(tiles[i].getScale(), sf::Vector2f(3.75f, 3.75f));
    }
    EXPECT_EQ(tiles[3].getTexture(), textureOf("Props"));
    // The tile (16, 16, 16, 16) mirrored, or mirrored and turned (the pictures are checked
    // against Tiled's in the map preview tests).
    EXPECT_EQ(tiles[0].getTextureRect(), sf::IntRect(32, 16, -16, 16));
    EXPECT_EQ(tiles[0].getRotation(), 0.f);
    EXPECT_EQ(tiles[1].getTextureRect(), sf::IntRect(16, 32, 16, -16));
    EXPECT_EQ(tiles[1].getRotation(), 0.f);
    // The diagonal flip swaps x and y. Mirroring top to bottom and then turning 90 degrees
    // clockwise gives the same picture, hence a rectangle like the vertical flip's but with a
    // rotation.
    EXPECT_EQ(tiles[2].getTextureRect(), sf::IntRect(16, 32, 16, -16));
    EXPECT_EQ(tiles[2].getRotation(), 90.f);
    EXPECT_EQ(tiles[3].getTextureRect(), sf::IntRect(32, 16, -16, 16));
    EXPECT_EQ(tiles[3].getRotation(), 90.f);
    // Turned tiles keep their cell: cells 2 and 3 span x 120 to 180 and 180 to 240.
    for (int i : {2, 3}) {
        const sf::FloatRect bounds = tiles[i].getGlobalBounds();
        const float left = 60.f * static_cast<float>(i);
        // A tolerance is needed here, as the bounds of a turned sprite pass through sine and
        // cosine in floats.
        EXPECT_NEAR(bounds.left, left, 1e-3f);
        EXPECT_NEAR(bounds.top, 0.f, 1e-3f);
        EXPECT_NEAR(bounds.width, 60.f, 1e-3f);
        EXPECT_NEAR(bounds.height, 60.f, 1e-3f);
    }
}

TEST_F(MapLoaderTest, MalformedFileThrowsAndBuildsNothing) {
    // Broken XML throws, while a file that cannot be opened gives nullptr and a log line. Callers
    // have to handle both. The empty lists show that no object was made before the error came out.
    EXPECT_THROW(loadText("<map width=\"2\""), std::exception);
    EXPECT_TRUE(GameObjectManager::instance().newObjects.empty());
    EXPECT_TRUE(GameObjectManager::instance().objects.empty());
}

}  // namespace
