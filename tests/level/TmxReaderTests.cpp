/*
 * Checks what parseTileMap makes of map text: whole numbers, cell lists, properties, colours,
 * polygon points, tilesets, and the errors and warnings for odd input. Nearly every test builds a
 * small map string with the helpers of TmxTestSupport.hpp, hands it to parseText and compares the
 * returned TileMap with literal values. Inputs that follow one rule stand together in a table of
 * case structs, which a parameterised suite runs row by row. The last test reads a complete map
 * from a fixture, so the same rules are also seen working together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <rapidxml.hpp>
#include <stdexcept>

#include "level/TmxTestSupport.hpp"

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

namespace {

// Works for any type whose name member converts to std::string. Comparing the names as one list
// checks count, order and content at once.
template <typename Named>
std::vector<std::string> namesOf(const std::vector<Named>& items) {
    std::vector<std::string> names;
    for (const Named& item : items) {
        names.push_back(item.name);
    }
    return names;
}

// Its single cell is 0; the test that uses it only counts the layers.
const char* const kSmallLayer = R"(<layer name="L" width="1" height="1"><data>0</data></layer>)";

}  // namespace

// The whole number at the start of the text counts and the rest is dropped: "20.9" gives 20, and "
// 8px" gives 8 after the leading blank is skipped. A map without children is valid and leaves its
// lists empty.
TEST(TmxReader, MapAttributes_ReadAsIntegers) {
    auto map = parseText(R"(<map width="30" height="20.9" tilewidth="16" tileheight=" 8px"/>)");
    EXPECT_EQ(map->width, 30);
    EXPECT_EQ(map->height, 20);
    EXPECT_EQ(map->tileWidth, 16);
    EXPECT_EQ(map->tileHeight, 8);
    EXPECT_TRUE(map->tilesets.empty());
    EXPECT_TRUE(map->layers.empty());
    EXPECT_TRUE(map->objectGroups.empty());
}

// Tilesets, layers and object groups alternate here, so a list that picked up a wrong element or
// lost its order would show in the names.
TEST(TmxReader, InterleavedKinds_EachListInDocumentOrder) {
    auto map = parseText(levelWith(
        R"(<tileset firstgid="1" name="A" tilewidth="16" tileheight="16"><image source="a.png"/></tileset>)"
        R"(<layer name="L1" width="1" height="1"><data>1</data></layer>)"
        R"(<objectgroup name="G1"/>)"
        R"(<tileset firstgid="5" name="B" tilewidth="16" tileheight="16"><image source="b.png"/></tileset>)"
        R"(<objectgroup name="G2"/>)"
        R"(<layer name="L2" width="1" height="1"><data>2</data></layer>)"
        R"(<tileset firstgid="9" name="C" tilewidth="8" tileheight="4"><image source="c.png"/></tileset>)"));

    EXPECT_THAT(namesOf(map->tilesets), ElementsAre("A", "B", "C"));
    EXPECT_THAT(namesOf(map->layers), ElementsAre("L1", "L2"));
    EXPECT_THAT(namesOf(map->objectGroups), ElementsAre("G1", "G2"));
    // The third tileset is 8 x 4 while the others are 16 x 16, so values taken from a wrong entry
    // would be noticed.
    const Tileset& c = map->tilesets[2];
    EXPECT_EQ(c.firstGid, 9);
    EXPECT_EQ(c.tileWidth, 8);
    EXPECT_EQ(c.tileHeight, 4);
    EXPECT_EQ(c.imageSource, "c.png");
    EXPECT_THAT(map->layers[1].data, ElementsAre(2));
}

// A text for the data element of the 3 x 2 layer that layerWithData builds, with the six cells it
// must give.
struct TileDataCase {
    // Becomes the last part of the test name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* label;
    const char* data;
    std::vector<int> expected;
};

// GoogleTest finds this overload by the namespace of its argument, so it must stay in the same
// namespace as the struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const TileDataCase& c, std::ostream* os) {
    *os << c.label;
}

class TileDataReading : public ::testing::TestWithParam<TileDataCase> {};

TEST_P(TileDataReading, GivesCellsRowMajor) {
    auto map = parseText(layerWithData(GetParam().data));
    // Fatal, because the lines below index the first layer and would read out of bounds in an
    // empty list.
    ASSERT_EQ(map->layers.size(), 1u);
    EXPECT_EQ(map->layers[0].width, 3);
    EXPECT_EQ(map->layers[0].height, 2);
    EXPECT_EQ(map->layers[0].data, GetParam().expected);
}

// Commas, blanks, tabs and line ends all separate numbers, and a run of them counts as one
// separator, so "3 4,5" is three cells. The layer's size fixes the cell count: "7,8,9,10" fills
// four of the six cells and the last two stay 0. Entities are decoded before the text is split, so
// "1&#44;2" is read as "1,2" and gives two cells.
INSTANTIATE_TEST_SUITE_P(
    TmxReader, TileDataReading,
    ::testing::Values(
        TileDataCase{"LineBreakBetweenRows", "1,2,3\n4,5,6", {1, 2, 3, 4, 5, 6}},
        TileDataCase{"TrailingCommaAndLineBreak", "\n1,2,3,\n4,5,6,\n", {1, 2, 3, 4, 5, 6}},
        TileDataCase{"WindowsLineEnds", "\r\n1,2,3,\r\n4,5,6\r\n", {1, 2, 3, 4, 5, 6}},
        TileDataCase{"RunsOfAllSeparators", " \t1 ,, 2\t,\r\n3 4,5\t\t6 ,,", {1, 2, 3, 4, 5, 6}},
        TileDataCase{"FewerNumbersLeaveZeros", "7,8,9,10", {7, 8, 9, 10, 0, 0}},
        TileDataCase{"NoNumbersAtAll", "\n", {0, 0, 0, 0, 0, 0}},
        TileDataCase{"SignedAndPaddedNumbers", "3,0007,-2,+4,12,5", {3, 7, -2, 4, 12, 5}},
        TileDataCase{"EntitiesDecodedFirst", "1&#44;2,3,4,5,6", {1, 2, 3, 4, 5, 6}}),
    [](const auto& info) { return std::string(info.param.label); });

// Tiled stores flip flags in the top bits of a cell. 2684354561 is 0xA0000001, which is tile 1
// with two such bits set. It exceeds the largest int, so the cell holds a negative number with the
// same 32 bits, and the cast back to unsigned makes them comparable.
TEST(TmxReader, TileData_FlippedTileKeepsTiledBits) {
    auto map = parseText(layerWithData("2684354561,1073741826,4294967295,2147483647,0,0"));
    std::vector<std::uint32_t> bits;
    for (int cell : map->layers.at(0).data) {
        bits.push_back(static_cast<std::uint32_t>(cell));
    }
    EXPECT_THAT(bits, ElementsAre(0xA0000001u, 0x40000002u, 0xFFFFFFFFu, 0x7FFFFFFFu, 0u, 0u));
}

// layerWithData writes encoding="csv" into its data element, so this layer is spelled out by hand
// to leave the attribute away.
TEST(TmxReader, TileData_WithoutEncodingAttributeReadAsPlainList) {
    auto map =
        parseText(levelWith(R"(<layer name="L" width="2" height="1"><data>4,5</data></layer>)"));
    EXPECT_THAT(map->layers.at(0).data, ElementsAre(4, 5));
}

// Layer properties form a plain list: both "z" entries survive, each with its own value and place.
// Object properties behave differently, as a later duplicate replaces the earlier one there.
TEST(TmxReader, LayerProperties_KeptInDocumentOrderWithDuplicates) {
    auto map = parseText(levelWith(R"(<layer name="L" width="1" height="1"><properties>)"
                                   R"(<property name="z" value="1"/>)"
                                   R"(<property name="a" value="2"/>)"
                                   R"(<property name="z" value="3"/>)"
                                   R"(</properties><data>0</data></layer>)"));
    const auto& properties = map->layers.at(0).properties;
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_EQ(properties[0].name, "z");
    EXPECT_EQ(properties[0].value, "1");
    EXPECT_EQ(properties[1].name, "a");
    EXPECT_EQ(properties[2].name, "z");
    EXPECT_EQ(properties[2].value, "3");
}

// An attribute text and the int it must become.
struct IntegerCase {
    const char* text;
    int expected;
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ObjectCoordinates : public ::testing::TestWithParam<IntegerCase> {};

// The same text goes into x and width, which shows that both attributes follow one conversion.
TEST_P(ObjectCoordinates, TruncatedLikeAtoi) {
    MapObject object = onlyObject(std::string(R"(<object x=")") + GetParam().text +
                                  R"(" y="0" width=")" + GetParam().text + R"("/>)");
    EXPECT_EQ(object.x, GetParam().expected);
    EXPECT_EQ(object.width, GetParam().expected);
}

// Fractions are cut towards zero, so "-3.5" gives -3 and not -4. Reading stops at the first
// character that cannot continue a whole number, so "5e3" gives 5, and a text without leading
// digits gives 0. The last two rows match a value clamped to the 64-bit range and then cut to its
// low 32 bits: the largest ends in 32 one bits, which is -1 as an int, and the smallest ends in 32
// zero bits, which is 0.
INSTANTIATE_TEST_SUITE_P(TmxReader, ObjectCoordinates,
                         ::testing::Values(IntegerCase{"10.9", 10}, IntegerCase{"-0.5", 0},
                                           IntegerCase{"12.75", 12}, IntegerCase{"-3.5", -3},
                                           IntegerCase{"abc", 0}, IntegerCase{"", 0},
                                           IntegerCase{"  +7", 7}, IntegerCase{"5e3", 5},
                                           IntegerCase{"99999999999999999999999", -1},
                                           IntegerCase{"-99999999999999999999999", 0}));

// The width of 32.5 is cut to 32 like the coordinates. With no child elements, both properties and
// points stay empty.
TEST(TmxReader, Object_AllAttributesRead) {
    MapObject object = onlyObject(
        R"(<object id="4" name="Player 1" type="box" gid="7" x="10" y="-20" width="32.5" height="48"/>)");
    EXPECT_EQ(object.name, "Player 1");
    EXPECT_EQ(object.type, "box");
    EXPECT_EQ(object.gid, 7);
    EXPECT_EQ(object.x, 10);
    EXPECT_EQ(object.y, -20);
    EXPECT_EQ(object.width, 32);
    EXPECT_EQ(object.height, 48);
    EXPECT_TRUE(object.properties.empty());
    EXPECT_TRUE(object.points.empty());
}

// The class attribute only fills in when type is missing; with both present, type wins.
TEST(TmxReader, Object_TypeSavedAsClassByNewerTiledIsTheType) {
    EXPECT_EQ(onlyObject(R"(<object class="circle" x="1" y="2"/>)").type, "circle");
    EXPECT_EQ(onlyObject(R"(<object type="box" class="circle" x="1" y="2"/>)").type, "box");
}

// Missing texts become empty strings and missing numbers 0, so absence is not reported in any
// other way.
TEST(TmxReader, Object_WithoutOptionalAttributesTakesDefaults) {
    MapObject object = onlyObject(R"(<object x="3" y="4"/>)");
    EXPECT_EQ(object.name, "");
    EXPECT_EQ(object.type, "");
    EXPECT_EQ(object.gid, 0);
    EXPECT_EQ(object.x, 3);
    EXPECT_EQ(object.y, 4);
    EXPECT_EQ(object.width, 0);
    EXPECT_EQ(object.height, 0);
}

// An object keeps one value per property name, and the last one in the file replaces those before
// it.
TEST(TmxReader, ObjectProperties_LaterDuplicateWins) {
    MapObject object = onlyObject(R"(<object x="0" y="0"><properties>)"
                                  R"(<property name="speed" value="1"/>)"
                                  R"(<property name="speed" value="2"/>)"
                                  R"(</properties></object>)");
    EXPECT_THAT(object.properties, ElementsAre(Pair("speed", "2")));
}

// The order is that of the character codes, not of the file. Upper-case letters come before
// lower-case ones, so "C_upper" precedes the names starting with "c_".
TEST(TmxReader, ObjectProperties_OrderedByName) {
    MapObject object = onlyObject(R"(<object x="0" y="0"><properties>)"
                                  R"(<property name="c_spriteRenderer" value="a.png"/>)"
                                  R"(<property name="c_player" value="1"/>)"
                                  R"(<property name="c_rigidbody" value=""/>)"
                                  R"(<property name="C_upper" value="x"/>)"
                                  R"(</properties></object>)");
    std::vector<std::string> names;
    for (const auto& [name, value] : object.properties) {
        names.push_back(name);
    }
    EXPECT_THAT(names, ElementsAre("C_upper", "c_player", "c_rigidbody", "c_spriteRenderer"));
}

// The value attribute is used when there is one, even if the element also has text. Otherwise the
// element's text counts, with its line break kept and "&amp;" decoded, and with neither the value
// is empty.
TEST(TmxReader, Property_WithoutValueTakesElementText) {
    MapObject object =
        onlyObject(R"(<object x="0" y="0"><properties>)"
                   "<property name=\"story\">first line\nsecond &amp; last</property>"
                   R"(<property name="empty"/>)"
                   R"(<property name="both" value="attribute">text</property>)"
                   R"(</properties></object>)");
    EXPECT_THAT(object.properties, ElementsAre(Pair("both", "attribute"), Pair("empty", ""),
                                               Pair("story", "first line\nsecond & last")));
}

struct GroupCase {
    const char* label;
    // Inserted directly after the group's name attribute, so a text that isn't empty has to start
    // with a blank.
    const char* attributes;
    bool visible;
    // No value means the group has no color attribute. An empty attribute is something else: it
    // gives opaque black.
    std::optional<sf::Color> color;
};

void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << c.label;
}

class GroupLook : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupLook, VisibilityAndColourRead) {
    auto map = parseText(levelWithGroup("", GetParam().attributes));
    const ObjectGroup& group = map->objectGroups.at(0);
    EXPECT_EQ(group.visible, GetParam().visible);
    EXPECT_EQ(group.color, GetParam().color);
}

// Colour digits are taken in pairs from the left, and a missing pair counts as 0: "#ff8" is ff, 8
// and nothing, so 255, 8, 0. Nothing after a bad pair is used, so "#12zz56" keeps red 0x12 while
// green and blue are 0. With eight digits the first three pairs count, and alpha is 255 in each
// coloured row. A visible text that isn't a number reads as 0, hence hidden.
INSTANTIATE_TEST_SUITE_P(
    TmxReader, GroupLook,
    ::testing::Values(
        GroupCase{"NoAttributes", "", true, std::nullopt},
        GroupCase{"Hidden", R"( visible="0")", false, std::nullopt},
        GroupCase{"Shown", R"( visible="1")", true, std::nullopt},
        GroupCase{"VisibleNotANumber", R"( visible="no")", false, std::nullopt},
        GroupCase{"Orange", R"( color="#ff8000")", true, sf::Color(255, 128, 0, 255)},
        GroupCase{"UpperCaseHex", R"( color="#FF8000")", true, sf::Color(255, 128, 0, 255)},
        GroupCase{"ThreeDigits", R"( color="#ff8")", true, sf::Color(255, 8, 0, 255)},
        GroupCase{"OnlyHash", R"( color="#")", true, sf::Color(0, 0, 0, 255)},
        GroupCase{"Empty", R"( color="")", true, sf::Color(0, 0, 0, 255)},
        GroupCase{"NotHexAfterRed", R"( color="#12zz56")", true, sf::Color(0x12, 0, 0, 255)},
        GroupCase{"AlphaFirstForm", R"( color="#80ff8000")", true,
                  sf::Color(0x80, 0xff, 0x80, 255)},
        GroupCase{"HiddenAndColoured", R"( color="#000000" visible="0")", false,
                  sf::Color(0, 0, 0, 255)}),
    [](const auto& info) { return std::string(info.param.label); });

// A points attribute that must be accepted, with the pairs it yields.
struct PointsCase {
    const char* label;
    const char* points;
    std::vector<sf::Vector2f> expected;
};

void PrintTo(const PointsCase& c, std::ostream* os) {
    *os << c.label;
}

class PolygonPoints : public ::testing::TestWithParam<PointsCase> {};

TEST_P(PolygonPoints, Read) {
    MapObject object = onlyObject(std::string(R"(<object x="1" y="2"><polygon points=")") +
                                  GetParam().points + R"("/></object>)");
    // Floats are compared exactly, so the expected values must be the very floats the texts
    // convert to, as 0.2f is for "2E-1".
    EXPECT_EQ(object.points, GetParam().expected);
}

// A blank separates points and a comma separates x from y. Each number is read as far as it goes:
// "3px,4;" gives 3 and 4, and "0x10" stops at the x and gives 0 instead of 16. A third part, as in
// "1,2,3", is dropped.
INSTANTIATE_TEST_SUITE_P(
    TmxReader, PolygonPoints,
    ::testing::Values(PointsCase{"Triangle", "0,0 16,0 16,16", {{0, 0}, {16, 0}, {16, 16}}},
                      PointsCase{"OnePair", "5,7", {{5, 7}}},
                      PointsCase{
                          "FractionsAndSigns", "-2.5,+0.25 .5,3.", {{-2.5f, 0.25f}, {0.5f, 3.f}}},
                      PointsCase{"Exponent", "1e1,2E-1", {{10.f, 0.2f}}},
                      PointsCase{"TrailingTextIgnored", "3px,4;", {{3, 4}}},
                      PointsCase{"ExtraCommaPartIgnored", "1,2,3", {{1, 2}}},
                      PointsCase{"HexReadAsDecimalPrefix", "0x10,1", {{0, 1}}}),
    [](const auto& info) { return std::string(info.param.label); });

struct BadPointsCase {
    const char* label;
    const char* points;
    // Chooses the conversion fault that the message must quote: out of range when true, invalid
    // argument when false.
    bool outOfRange;
};

void PrintTo(const BadPointsCase& c, std::ostream* os) {
    *os << c.label;
}

class PolygonPointsFailing : public ::testing::TestWithParam<BadPointsCase> {};

// The message has to lead to the spot in the level, so it must hold the object's name and id, the
// group "Actors" that levelWithGroup creates, the points text in full and the fault. For the empty
// text the third of these checks matches any message.
TEST_P(PolygonPointsFailing, ErrorNamesTheObjectThePointAndTheConversionFault) {
    const std::string level =
        levelWithGroup(std::string(R"(<object id="7" name="Ramp" x="0" y="0"><polygon points=")") +
                       GetParam().points + R"("/></object>)");
    EXPECT_THAT(
        tmxErrorOf(level),
        AllOf(HasSubstr("\"Ramp\" (id 7)"), HasSubstr("\"Actors\""), HasSubstr(GetParam().points),
              HasSubstr(GetParam().outOfRange ? "stof argument out of range"
                                              : "invalid stof argument")));
}

// Two blanks in a row, or one at the end, leave an empty point between or after them, which is an
// error rather than being skipped. "5" fails because it has no y. "nan" and "inf" are refused as
// invalid. 1e39 lies above the largest float, about 3.4e38, and 1e-50 lies below the smallest,
// about 1.4e-45, so both are out of range.
INSTANTIATE_TEST_SUITE_P(TmxReader, PolygonPointsFailing,
                         ::testing::Values(BadPointsCase{"LetterForX", "0,0 a,1", false},
                                           BadPointsCase{"TwoSpaces", "0,0  16,0", false},
                                           BadPointsCase{"TrailingSpace", "0,0 16,0 ", false},
                                           BadPointsCase{"Empty", "", false},
                                           BadPointsCase{"NoComma", "5", false},
                                           BadPointsCase{"LetterForY", "5,y", false},
                                           BadPointsCase{"LoneDot", ".,1", false},
                                           BadPointsCase{"NotANumber", "nan,1", false},
                                           BadPointsCase{"Infinity", "inf,1", false},
                                           BadPointsCase{"TooLarge", "1e39,0", true},
                                           BadPointsCase{"TooLargeNegative", "0,-1e99", true},
                                           BadPointsCase{"TooSmall", "1e-50,0", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The three bytes EF BB BF are the UTF-8 byte order mark. They stand before the XML declaration,
// and the result must equal that of the unmarked text.
TEST(TmxReader, ByteOrderMark_ParsesLikeTheSameFileWithout) {
    const std::string level = R"(<?xml version="1.0" encoding="UTF-8"?>)"
                              "\n" +
                              layerWithData("1,2,3,4,5,6");
    auto plain = parseText(level);
    auto marked = parseText("\xEF\xBB\xBF" + level);
    EXPECT_EQ(marked->width, plain->width);
    EXPECT_EQ(marked->layers.at(0).name, "Ground");
    EXPECT_EQ(marked->layers.at(0).data, plain->layers.at(0).data);
}

// "&#x57;" is the letter W, so both named and numeric entities are covered.
TEST(TmxReader, Names_EntitiesDecodedAndCopied) {
    auto map = parseText(levelWithGroup(R"(<object name="Bird &amp; &#x57;all" x="0" y="0"/>)"));
    EXPECT_EQ(map->objectGroups.at(0).objects.at(0).name, "Bird & Wall");
}

// The map inside the comment has a width of 9 and levelWith writes 3, so the width tells which of
// the two was read.
TEST(TmxReader, DeclarationCommentsAndDoctype_Skipped) {
    auto map = parseText(
        "<?xml version=\"1.0\"?>\n<!DOCTYPE map [<!ELEMENT map ANY>]>\n"
        "<!-- <map width=\"9\" height=\"9\" tilewidth=\"9\" tileheight=\"9\"/> -->\n" +
        levelWith(kSmallLayer));
    EXPECT_EQ(map->width, 3);
    EXPECT_EQ(map->layers.size(), 1u);
}

// Two root elements are accepted; the second one is ignored without an error.
TEST(TmxReader, FirstMapElementRead) {
    auto map = parseText(R"(<map width="1" height="1" tilewidth="1" tileheight="1"/>)"
                         R"(<map width="2" height="2" tilewidth="2" tileheight="2"/>)");
    EXPECT_EQ(map->width, 1);
}

// The second tileset lacks the four optional attributes and must give 0 for them. The margin of
// 2.5 is cut to 2.
TEST(TmxReader, TilesetGeometry_ReadWhenPresentZeroWhenAbsent) {
    auto map = parseText(levelWith(
        R"(<tileset firstgid="1" name="Spaced" tilewidth="8" tileheight="12" spacing="1" )"
        R"(margin="2.5" tilecount="14" columns="7"><image source="s.png"/></tileset>)"
        R"(<tileset firstgid="15" name="Plain" tilewidth="16" tileheight="16"><image source="p.png"/></tileset>)"));

    ASSERT_EQ(map->tilesets.size(), 2u);
    const Tileset& spaced = map->tilesets[0];
    EXPECT_EQ(spaced.margin, 2);
    EXPECT_EQ(spaced.spacing, 1);
    EXPECT_EQ(spaced.columns, 7);
    EXPECT_EQ(spaced.tileCount, 14);
    const Tileset& plain = map->tilesets[1];
    EXPECT_EQ(plain.margin, 0);
    EXPECT_EQ(plain.spacing, 0);
    EXPECT_EQ(plain.columns, 0);
    EXPECT_EQ(plain.tileCount, 0);
}

// An image inside a tile element doesn't count as the tileset's own. The tileset still stays in
// the list, so the one after it keeps its place and its first gid.
TEST(TmxReader, TilesetWithoutImage_KeptWithOneWarningNamingIt) {
    ::testing::internal::CaptureStderr();
    auto map = parseText(levelWith(
        R"(<tileset firstgid="1" name="Props" tilewidth="16" tileheight="16" tilecount="2">)"
        R"(<tile id="0"><image source="chair.png"/></tile></tileset>)"
        R"(<tileset firstgid="3" name="Walls" tilewidth="16" tileheight="16"><image source="w.png"/></tileset>)"));
    // Ends the capture before the fatal check below, which would otherwise leave the test with
    // stderr still captured.
    const std::string warnings = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(map->tilesets.size(), 2u);
    EXPECT_EQ(map->tilesets[0].name, "Props");
    EXPECT_EQ(map->tilesets[0].imageSource, "");
    EXPECT_EQ(map->tilesets[0].firstGid, 1);
    EXPECT_EQ(map->tilesets[1].imageSource, "w.png");
    EXPECT_THAT(warnings, HasSubstr("\"Props\""));
    // One line break, which is also the last character, means exactly one complete line was
    // written.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1);
    EXPECT_EQ(warnings.back(), '\n');
}

// These errors come from the XML parser and reach the caller with their own type, so code that
// loads a level must expect them besides TmxError. The last text fails on a character code beyond
// the Unicode limit of 0x10FFFF.
TEST(TmxReader, MalformedXml_ParseErrorPassesThrough) {
    for (const char* text : {"<map", "<map width=\"1\"", "<map><layer></map", "text only",
                             "<map a=\"1\" b></map>", "<!-- open", "<map>&#xFFFFFF;</map>"}) {
        EXPECT_THROW(parseText(text), rapidxml::parse_error) << text;
    }
}

// "</x>" closes the objectgroup and "</y>" closes the map: any closing tag ends the element that
// is open.
TEST(TmxReader, ClosingTagNamesNotChecked) {
    auto map = parseText(
        R"(<map width="1" height="1" tilewidth="1" tileheight="1"><objectgroup name="G"></x></y>)");
    EXPECT_EQ(map->objectGroups.size(), 1u);
}

TEST(TmxReader, TiledSavedMap_ReadsWhatTheGameUsesAndIgnoresTheRest) {
    std::string text = readFixture("level/tiled_saved.tmx");
    ::testing::internal::CaptureStderr();
    auto map = parseText(text);
    // Elements and attributes that the reader doesn't use must be passed over without a warning.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(map->width, 4);
    EXPECT_EQ(map->height, 3);
    EXPECT_EQ(map->tileWidth, 16);
    EXPECT_EQ(map->tileHeight, 16);

    ASSERT_EQ(map->tilesets.size(), 1u);
    EXPECT_EQ(map->tilesets[0].name, "Dungeon");
    EXPECT_EQ(map->tilesets[0].imageSource, "Textures/dungeon.png");

    // The group's layer comes where the group stands, with the group's opacity.
    EXPECT_THAT(namesOf(map->layers), ElementsAre("Floor", "Hidden Tiles", "Top"));
    EXPECT_FLOAT_EQ(map->layers[1].opacity, 0.5f);
    EXPECT_THAT(map->layers[1].groups, ElementsAre("Decor"));
    const TileLayer& floor = map->layers[0];
    // The map is 4 x 3, so there are twelve cells. The eighth is tile 9 with its top bit set,
    // written as unsigned and cast because the cell is a signed int.
    EXPECT_THAT(floor.data,
                ElementsAre(1, 2, 3, 4, 5, 6, 7, static_cast<int>(0x80000009u), 0, 0, 0, 9));
    ASSERT_EQ(floor.properties.size(), 3u);
    EXPECT_EQ(floor.properties[0].value, "true");
    EXPECT_EQ(floor.properties[1].value, "first line\nsecond line");
    EXPECT_EQ(floor.properties[2].name, "spawn");

    EXPECT_THAT(namesOf(map->objectGroups), ElementsAre("Hidden Objects", "Actors"));
    const ObjectGroup& actors = map->objectGroups[1];
    // A hidden group is still read in full, as the checks on its objects below show.
    EXPECT_FALSE(actors.visible);
    EXPECT_EQ(actors.color, sf::Color(255, 128, 0, 255));
    EXPECT_THAT(namesOf(actors.objects), ElementsAre("Player 1", "Marker", "Pool", "Sign",
                                                     "Bird Wall", "Lamp", "Ramp", "Rail"));
    const MapObject& player = actors.objects[0];
    EXPECT_EQ(player.type, "player");
    // At 24.5, 40.25 in the file, shifted by the group's offset 1, 1 as Tiled shows it.
    EXPECT_EQ(player.x, 25);
    EXPECT_EQ(player.y, 41);
    EXPECT_THAT(player.properties,
                ElementsAre(Pair("c_player", "1"), Pair("c_spriteRenderer", "player.png")));
    // Only "Ramp" may carry points; the name in the failure text tells which object broke this.
    for (const MapObject& object : actors.objects) {
        if (object.name != "Ramp") {
            EXPECT_TRUE(object.points.empty()) << object.name;
        }
    }
    EXPECT_EQ(actors.objects[4].x, 33);
    EXPECT_EQ(actors.objects[4].width, 0);
    // An object's gid keeps its top bits just as a cell does.
    EXPECT_EQ(static_cast<std::uint32_t>(actors.objects[5].gid), 0x80000002u);
    // The points stay relative to their object. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    EXPECT_EQ(actors.objects[6].points,
              (std::vector<sf::Vector2f>{{0, 0}, {16.5f, 0}, {16.5f, -8.25f}}));
}
