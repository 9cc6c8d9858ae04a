/*
 * Checks what the map parser makes of tilesets kept in their own files, nested groups, numbers it
 * reads differently from the text, and object positions under offsets. A test hands XML text to
 * parseText, or to parseIn together with the folder that file references start from, and inspects
 * the returned TileMap. Faults surface as a TmxError, whose message tmxErrorIn returns for
 * searching. A number that is read differently does not throw but leaves an entry in the map's
 * notes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "level/TmxTestSupport.hpp"

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

namespace {

const std::string tiledDir = std::string(VESPERKIN_FIXTURES_DIR) + "/tiled";

// The parser gets no length, so the copy has to end in a zero. The copy is gone once this returns,
// so the map must not point into it.
std::unique_ptr<TileMap> parseIn(const std::string& text, const std::string& folder) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return parseTileMap(buffer.data(), folder);
}

// Returns the message of the expected fault. When parsing succeeds it records a failure and
// returns an empty string, which then also fails the caller's checks for message parts. Exceptions
// of other types pass through to the test.
std::string tmxErrorIn(const std::string& text, const std::string& folder) {
    try {
        parseIn(text, folder);
    } catch (const TmxError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no TmxError for: " << text;
    return {};
}

}  // namespace

TEST(TmxReaderExternalTileset, ReadRelativeToTheMapWithImagesRelativeToTheTilesetFile) {
    auto map = parseIn(readFixture("tiled/external.tmx"), tiledDir);
    ASSERT_EQ(map->tilesets.size(), 1u);
    const Tileset& stone = map->tilesets[0];
    EXPECT_EQ(stone.firstGid, 1);
    EXPECT_EQ(stone.name, "stone");
    EXPECT_EQ(stone.source, "tilesets/stone.tsx");
    // The image path is joined to the tileset file's folder, so it comes out relative to the map's
    // folder, as the tileset's own source is.
    EXPECT_EQ(stone.imageSource, "tilesets/stone.png");
    EXPECT_EQ(stone.margin, 2);
    EXPECT_EQ(stone.spacing, 1);
    EXPECT_EQ(stone.tileCount, 4);
    EXPECT_THAT(
        stone.animations,
        ElementsAre(Pair(1, ElementsAre(AllOf(::testing::Field(&TileFrame::tileId, 1),
                                              ::testing::Field(&TileFrame::durationMs, 100)),
                                        AllOf(::testing::Field(&TileFrame::tileId, 3),
                                              ::testing::Field(&TileFrame::durationMs, 250))))));
    EXPECT_EQ(map->layers.at(0).data, (std::vector<int>{1, static_cast<int>(0x80000002u)}));
}

TEST(TmxReaderExternalTileset, FaultsNameTheTilesetFileAndWhatIsWrong) {
    struct Case {
        const char* label;
        std::string tileset;
        std::vector<std::string> named;
    };
    // The quotes are part of the searched text, so a message must quote the file as the map wrote
    // it. NotATileset points at a file that exists but is a map, and SameRulesAsEmbedded expects a
    // required attribute to be demanded from a tileset file too.
    const Case cases[] = {
        {"Missing",
         R"(<tileset firstgid="1" source="nowhere.tsx"/>)",
         {"\"nowhere.tsx\"", "does not exist"}},
        {"Folder", R"(<tileset firstgid="1" source="tilesets"/>)", {"\"tilesets\"", "is a folder"}},
        {"NoFirstGid", R"(<tileset source="tilesets/stone.tsx"/>)", {"\"firstgid\""}},
        {"NotATileset",
         R"(<tileset firstgid="1" source="external.tmx"/>)",
         {"\"external.tmx\"", "no \"tileset\" element"}},
        {"SameRulesAsEmbedded",
         R"(<tileset firstgid="1" source="broken.tsx"/>)",
         {"\"broken.tsx\"", "\"tileheight\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string message = tmxErrorIn(levelWith(c.tileset), tiledDir);
        for (const std::string& part : c.named) {
            EXPECT_THAT(message, HasSubstr(part));
        }
    }
}

// Groups pass their look down to the layers inside: opacities multiply (0.5 x 0.5 = 0.25), offsets
// add (4 + 1 = 5), tints multiply per channel, and a hidden group hides its layers. The tint
// #80ff8000 carries its alpha first, so it reads as (255, 128, 0) at alpha 128; Shallow's own red
// stays red and takes on that alpha. Inner's settings stop at its end, so Shallow stays visible.
TEST(TmxReaderGroups, TileLayersInDocumentOrderWithTheGroupsLookApplied) {
    auto map = parseText(levelWith(R"(
        <layer name="Under" width="1" height="1"><data>1</data></layer>
        <group name="Outer" opacity="0.5" offsetx="4" offsety="-2" tintcolor="#80ff8000">
          <group name="Inner" visible="0" offsetx="1" opacity="0.5">
            <layer name="Deep" width="1" height="1"><data>2</data></layer>
          </group>
          <objectgroup name="Marks"><object name="M" x="3" y="4"/></objectgroup>
          <layer name="Shallow" width="1" height="1" offsety="2" tintcolor="#ff0000"
                 opacity="0.5"><data>3</data></layer>
        </group>
        <layer name="Over" width="1" height="1" visible="0"><data>4</data></layer>)"));

    ASSERT_EQ(map->layers.size(), 4u);
    const TileLayer& under = map->layers[0];
    const TileLayer& deep = map->layers[1];
    const TileLayer& shallow = map->layers[2];
    const TileLayer& over = map->layers[3];
    EXPECT_EQ(deep.name, "Deep");
    EXPECT_EQ(shallow.name, "Shallow");
    EXPECT_TRUE(under.visible);
    EXPECT_FALSE(deep.visible);
    EXPECT_TRUE(shallow.visible);
    EXPECT_FALSE(over.visible);
    EXPECT_FLOAT_EQ(deep.opacity, 0.25f);
    EXPECT_FLOAT_EQ(shallow.opacity, 0.25f);
    EXPECT_EQ(deep.offset, sf::Vector2f(5.f, -2.f));
    EXPECT_EQ(shallow.offset, sf::Vector2f(4.f, 0.f));
    EXPECT_EQ(deep.tint, sf::Color(255, 128, 0, 128));
    EXPECT_EQ(shallow.tint, sf::Color(255, 0, 0, 128));
    EXPECT_THAT(deep.groups, ElementsAre("Outer", "Inner"));
    ASSERT_EQ(map->objectGroups.size(), 1u);
    EXPECT_EQ(map->objectGroups[0].objects.at(0).name, "M");
}

// The width 4294967298 is 2^32 + 2 and comes out as 2, and "1e9" is read only up to the e, giving
// 1. Both leave a note. Dropping the fraction of 10.75 leaves none, which is why exactly two are
// expected.
TEST(TmxReaderNumbers, ReadingsThatDifferFromTheFileAreNotedWithTheirPlace) {
    auto map = parseText(levelWith(R"(
        <layer name="Floor" width="4294967298" height="1"><data>1,2</data></layer>
        <objectgroup name="Actors"><object id="3" name="Player 1" x="10.75" y="1e9"/></objectgroup>)"));
    EXPECT_EQ(map->layers.at(0).width, 2);
    EXPECT_EQ(map->objectGroups.at(0).objects.at(0).x, 10);
    EXPECT_EQ(map->objectGroups.at(0).objects.at(0).y, 1);
    ASSERT_EQ(map->notes.size(), 2u);
    EXPECT_THAT(map->notes[0],
                AllOf(HasSubstr("\"Floor\""), HasSubstr("\"width\""), HasSubstr("\"4294967298\""),
                      HasSubstr("out of range"), HasSubstr("read as 2")));
    EXPECT_THAT(map->notes[1], AllOf(HasSubstr("\"Player 1\" (id 3)"), HasSubstr("\"y\""),
                                     HasSubstr("\"1e9\""), HasSubstr("read as 1")));
}

TEST(TmxReaderGroups, ObjectsAreWhereTiledShowsThemShiftedByTheOffsetsAroundThem) {
    struct Case {
        const char* label;
        std::string children;  // one object named "O" among them
        int x;
        int y;
    };
    // Offsets of the object group and of the groups around it add to the object's own position: 10
    // + 1 + 10 + 100 = 121. The whole pixel is taken only from the sum: 10.75 + 0.5 = 11.25 gives
    // 11, where cutting each part first would give 10. Sums beyond the range of int stop at
    // INT_MAX or INT_MIN.
    const Case cases[] = {
        {"NoOffset", R"(<objectgroup name="A"><object name="O" x="10" y="20"/></objectgroup>)", 10,
         20},
        {"OnTheObjectGroup",
         R"(<objectgroup name="A" offsetx="5" offsety="-3">
              <object name="O" x="10" y="20"/></objectgroup>)",
         15, 17},
        {"OnAParentGroup",
         R"(<group name="G" offsetx="4" offsety="6">
              <objectgroup name="A"><object name="O" x="10" y="20"/></objectgroup></group>)",
         14, 26},
        {"OnTheObjectGroupAndTwoGroupsAroundIt",
         R"(<group name="Outer" offsetx="1" offsety="2"><group name="Inner" offsetx="10"
              offsety="20"><objectgroup name="A" offsetx="100" offsety="200">
              <object name="O" x="10" y="20"/></objectgroup></group></group>)",
         121, 242},
        {"GroupClosedBeforeTheObjectGroup",
         R"(<group name="G" offsetx="50" offsety="50"><objectgroup name="In"/></group>
            <objectgroup name="A"><object name="O" x="10" y="20"/></objectgroup>)",
         10, 20},
        {"HiddenGroupsShiftToo",
         R"(<group name="G" visible="0" offsetx="-4"><objectgroup name="A" visible="0">
              <object name="O" x="10" y="20"/></objectgroup></group>)",
         6, 20},
        {"FractionsAddUpBeforeTheWholePixelIsTaken",
         R"(<objectgroup name="A" offsetx="0.5" offsety="-0.75">
              <object name="O" x="10.75" y="3.5"/></objectgroup>)",
         11, 2},
        {"ANumberReadDifferentlyIsShiftedAsRead",
         R"(<objectgroup name="A" offsety="5"><object name="O" x="10" y="1e9"/></objectgroup>)", 10,
         6},
        {"AHugeOffsetStopsAtTheLargestWholeNumber",
         R"(<objectgroup name="A" offsetx="1e20" offsety="-1e20">
              <object name="O" x="10" y="20"/></objectgroup>)",
         INT_MAX, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto map = parseText(levelWith(c.children));
        // Searches all groups, since the object is not always in the first:
        // GroupClosedBeforeTheObjectGroup has an empty one ahead of it. The pointer is good only
        // while this round's map lives.
        const MapObject* found = nullptr;
        for (const ObjectGroup& group : map->objectGroups) {
            for (const MapObject& object : group.objects) {
                found = object.name == "O" ? &object : found;
            }
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->x, c.x);
        EXPECT_EQ(found->y, c.y);
    }
}

// Polygon points are relative to the object, so only its position moves: x is 2 + 1 + 8 = 11 and y
// is 3 + 16 = 19. Shifting the points too would move the outline twice. The layer's offset stays a
// separate value.
TEST(TmxReaderGroups, AShiftedPolygonKeepsItsOutlineAndTheLayersKeepTheirOffsets) {
    auto map = parseText(levelWith(R"(
        <group name="G" offsetx="8" offsety="16">
          <objectgroup name="Colliders" offsetx="1">
            <object name="P" x="2" y="3"><polygon points="0,0 4,0 4,4"/></object>
          </objectgroup>
          <layer name="Floor" width="1" height="1"><data>1</data></layer>
        </group>)"));
    const MapObject& polygon = map->objectGroups.at(0).objects.at(0);
    EXPECT_EQ(polygon.x, 11);
    EXPECT_EQ(polygon.y, 19);
    EXPECT_THAT(polygon.points, ElementsAre(sf::Vector2f(0.f, 0.f), sf::Vector2f(4.f, 0.f),
                                            sf::Vector2f(4.f, 4.f)));
    EXPECT_EQ(map->layers.at(0).offset, sf::Vector2f(8.f, 16.f));
}
