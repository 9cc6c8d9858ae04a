/*
 * Checks how the map parser treats broken, oversized or unusual input. Map text is built around a
 * fault, and the resulting error message is searched for the element, its owner or the offending
 * value. In the parameterised suites each table row becomes its own test, named after its label.
 * Other tests hold the tolerated side: short layers, surplus separators and the various data
 * encodings must still load, a short layer with a note. The last tests feed extreme nesting, which
 * has to be refused for its depth whatever quotes or instructions surround the tags.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "level/LayerData.hpp"
#include "level/TmxTestSupport.hpp"

using ::testing::AllOf;
using ::testing::HasSubstr;

namespace {

std::string repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) {
        result += text;
    }
    return result;
}

}  // namespace

struct MissingCase {
    const char* label;
    std::string text;
    // Each must appear in the message: the element, the missing part and whose it is.
    std::vector<std::string> named;
};

// GoogleTest finds this overload through the parameter's type, so it has to stay in the same
// namespace as the struct. Without it a failing case would be printed as raw bytes instead of its
// label.
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.label;
}

class MissingRequired : public ::testing::TestWithParam<MissingCase> {};

// Each part is looked for on its own, so the message's wording and order stay free and one missing
// part does not hide the next.
TEST_P(MissingRequired, MessageNamesElementAttributeAndOwner) {
    const std::string message = tmxErrorOf(GetParam().text);
    for (const std::string& part : GetParam().named) {
        EXPECT_THAT(message, HasSubstr(part));
    }
}

// A std::string and not a plain literal, because the cases below join it to literals with +.
const std::string kImage = R"(<image source="t.png"/>)";

// An owner is given by its name where it has one, otherwise by its position counted from 1: the
// second tileset, which has no name, is "number 2", as is the second unnamed object in Actors.
// MapOnlyNested expects a map element below another root not to count. Labels become part of the
// test names, so they must be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
    TmxReader, MissingRequired,
    ::testing::Values(
        MissingCase{"NoMap", R"(<level width="1"/>)", {"\"map\""}},
        MissingCase{"MapOnlyNested",
                    R"(<tiled><map width="1" height="1" tilewidth="1" tileheight="1"/></tiled>)",
                    {"\"map\""}},
        MissingCase{"MapWidth",
                    R"(<map height="1" tilewidth="1" tileheight="1"/>)",
                    {"\"map\"", "\"width\""}},
        MissingCase{"MapHeight",
                    R"(<map width="1" tilewidth="1" tileheight="1"/>)",
                    {"\"map\"", "\"height\""}},
        MissingCase{"MapTileWidth",
                    R"(<map width="1" height="1" tileheight="1"/>)",
                    {"\"map\"", "\"tilewidth\""}},
        MissingCase{"MapTileHeight",
                    R"(<map width="1" height="1" tilewidth="1"/>)",
                    {"\"map\"", "\"tileheight\""}},
        MissingCase{"TilesetFirstGid",
                    levelWith(R"(<tileset name="Walls" tilewidth="1" tileheight="1">)" + kImage +
                              "</tileset>"),
                    {"\"tileset\"", "\"Walls\"", "\"firstgid\""}},
        MissingCase{
            "TilesetName",
            levelWith(R"(<tileset firstgid="1" name="A" tilewidth="1" tileheight="1">)" + kImage +
                      R"(</tileset><tileset firstgid="2" tilewidth="1">)" + kImage + "</tileset>"),
            {"\"tileset\"", "number 2", "\"name\""}},
        MissingCase{"TilesetTileWidth",
                    levelWith(R"(<tileset firstgid="1" name="Walls" tileheight="1">)" + kImage +
                              "</tileset>"),
                    {"\"tileset\"", "\"Walls\"", "\"tilewidth\""}},
        MissingCase{"TilesetTileHeight",
                    levelWith(R"(<tileset firstgid="1" name="Walls" tilewidth="1">)" + kImage +
                              "</tileset>"),
                    {"\"tileset\"", "\"Walls\"", "\"tileheight\""}},
        MissingCase{"ImageSource",
                    levelWith(R"(<tileset firstgid="1" name="Walls" tilewidth="1" tileheight="1">)"
                              R"(<image width="16"/></tileset>)"),
                    {"\"image\"", "\"Walls\"", "\"source\""}},
        MissingCase{"LayerName",
                    levelWith(R"(<layer width="1" height="1"><data>0</data></layer>)"),
                    {"\"layer\"", "number 1", "\"name\""}},
        MissingCase{"LayerWidth",
                    levelWith(R"(<layer name="Floor" height="1"><data>0</data></layer>)"),
                    {"\"layer\"", "\"Floor\"", "\"width\""}},
        MissingCase{"LayerHeight",
                    levelWith(R"(<layer name="Floor" width="1"><data>0</data></layer>)"),
                    {"\"layer\"", "\"Floor\"", "\"height\""}},
        MissingCase{"LayerData",
                    levelWith(R"(<layer name="Floor" width="1" height="1"/>)"),
                    {"\"layer\"", "\"Floor\"", "\"data\""}},
        MissingCase{"LayerPropertyName",
                    levelWith(R"(<layer name="Floor" width="1" height="1"><properties>)"
                              R"(<property value="x"/></properties><data>0</data></layer>)"),
                    {"\"property\"", "\"Floor\"", "\"name\""}},
        MissingCase{"ObjectPropertyName",
                    levelWithGroup(R"(<object name="Bird Wall" x="0" y="0"><properties>)"
                                   R"(<property value="x"/></properties></object>)"),
                    {"\"property\"", "\"Bird Wall\"", "\"name\""}},
        MissingCase{"ObjectX",
                    levelWithGroup(R"(<object name="Player 1" y="0"/>)"),
                    {"\"object\"", "\"Player 1\"", "\"Actors\"", "\"x\""}},
        MissingCase{"ObjectY",
                    levelWithGroup(R"(<object name="Player 1" x="0"/>)"),
                    {"\"object\"", "\"Player 1\"", "\"Actors\"", "\"y\""}},
        MissingCase{"UnnamedObjectY",
                    levelWithGroup(R"(<object x="0" y="0"/><object x="0"/>)"),
                    {"\"object\"", "number 2", "\"Actors\"", "\"y\""}},
        MissingCase{"PolygonPoints",
                    levelWithGroup(R"(<object name="Ramp" x="0" y="0"><polygon/></object>)"),
                    {"\"polygon\"", "\"Ramp\"", "\"points\""}},
        MissingCase{"GroupName",
                    levelWith(R"(<objectgroup color="#ffffff"/>)"),
                    {"\"objectgroup\"", "number 1", "\"name\""}}),
    [](const auto& info) { return std::string(info.param.label); });

struct UnsupportedDataCase {
    const char* label;
    std::string text;
    std::string named;
};

void PrintTo(const UnsupportedDataCase& c, std::ostream* os) {
    *os << c.label;
}

class UnsupportedSaveFormat : public ::testing::TestWithParam<UnsupportedDataCase> {};

TEST_P(UnsupportedSaveFormat, RejectedNamingTheFault) {
    EXPECT_THAT(tmxErrorOf(GetParam().text), HasSubstr(GetParam().named));
}

// The layer has 2 x 1 cells, so binary data has to come to 8 bytes, 4 for each cell. The
// attributes are pasted straight after the tag name and must begin with a blank or be empty.
std::string layerData(const std::string& attributes, const std::string& contents) {
    return levelWith(R"(<layer name="Floor" width="2" height="1"><data)" + attributes + ">" +
                     contents + "</data></layer>");
}

// Base64 text that loads when unlabelled is refused once it is marked as zlib. Four base64
// characters without padding make 3 bytes, which is no whole 4-byte cell. TextThenTileElements
// makes sure leading text does not hide a tile element, and InfiniteMap is refused by its
// attribute alone, with no layer present.
INSTANTIATE_TEST_SUITE_P(
    TmxReader, UnsupportedSaveFormat,
    ::testing::Values(
        UnsupportedDataCase{"UnknownEncoding", layerData(R"( encoding="hex")", "0102"), "\"hex\""},
        UnsupportedDataCase{"CompressionWithCsv",
                            layerData(R"( encoding="csv" compression="gzip")", "1,2"), "\"gzip\""},
        UnsupportedDataCase{"UnknownCompression",
                            layerData(R"( encoding="base64" compression="lzma")", "AQAAAAIAAIA="),
                            "\"lzma\""},
        UnsupportedDataCase{"Base64NotBase64", layerData(R"( encoding="base64")", "AQ*AAAIAAIA="),
                            "\"*\""},
        UnsupportedDataCase{"ZlibThatIsNotZlib",
                            layerData(R"( encoding="base64" compression="zlib")", "AQAAAAIAAIA="),
                            "not valid compressed data"},
        UnsupportedDataCase{
            "Base64TooLong",
            layerData(R"( encoding="base64" compression="zlib")", "eJxjZGBgYAJiZiAGAAA0AAc="),
            "more than the 8 bytes"},
        UnsupportedDataCase{"Base64OddByteCount", layerData(R"( encoding="base64")", "AQAA"),
                            "not a whole number"},
        UnsupportedDataCase{"TileElements", layerData("", R"(<tile gid="1"/><tile gid="2"/>)"),
                            "\"tile\""},
        UnsupportedDataCase{"TextThenTileElements", layerData("", R"(1,<tile gid="2"/>)"),
                            "\"tile\""},
        UnsupportedDataCase{"InfiniteMapChunks",
                            layerData(R"( encoding="csv")",
                                      R"(<chunk x="0" y="0" width="2" height="1">1,2</chunk>)"),
                            "infinite"},
        UnsupportedDataCase{
            "InfiniteMap",
            R"(<map width="2" height="1" tilewidth="16" tileheight="16" infinite="1"/>)",
            "infinite"}),
    [](const auto& info) { return std::string(info.param.label); });

// Every way Tiled saves layer data gives the same cells: 1 and 2 flipped horizontally.
struct SavedDataCase {
    const char* label;
    const char* attributes;
    const char* contents;
};

void PrintTo(const SavedDataCase& c, std::ostream* os) {
    *os << c.label;
}

class LayerDataAsTiledSavesIt : public ::testing::TestWithParam<SavedDataCase> {};

TEST_P(LayerDataAsTiledSavesIt, ReadsTheSameCells) {
    auto map = parseText(layerData(GetParam().attributes, GetParam().contents));
    // 2147483650 is 0x80000002, tile 2 with the horizontal flag. It is too large for an int as a
    // value, but the cell must keep the same 32 bits, and the parser must not note it as out of
    // range.
    EXPECT_EQ(map->layers.at(0).data, (std::vector<int>{1, static_cast<int>(0x80000002u)}));
    EXPECT_TRUE(map->notes.empty());
}

// The Base64 row has line breaks and blanks around its text, which must be skipped.
INSTANTIATE_TEST_SUITE_P(
    TmxReader, LayerDataAsTiledSavesIt,
    ::testing::Values(SavedDataCase{"Csv", R"( encoding="csv")", "1,2147483650"},
                      SavedDataCase{"Base64", R"( encoding="base64")", "\n   AQAAAAIAAIA=\n  "},
                      SavedDataCase{"Zlib", R"( encoding="base64" compression="zlib")",
                                    "eJxjZGBgYGJgaAAAAJgAhA=="},
                      SavedDataCase{"Gzip", R"( encoding="base64" compression="gzip")",
                                    "H4sIAAAAAAACA2NkYGBgYmBoAABclDnuCAAAAA=="},
                      SavedDataCase{"Zstd", R"( encoding="base64" compression="zstd")",
                                    "KLUv/QRYQQAAAQAAAAIAAIBw2QS2"}),
    [](const auto& info) { return std::string(info.param.label); });

// Data cut short anywhere, its checksum's last byte included, is no layer:
// the cells it would give are not the ones saved.
TEST(LayerData, CompressedDataCutShortAnywhereIsNotValid) {
    const std::pair<const char*, const char*> saved[] = {
        {"zlib", "eJxjZGBgYGJgaAAAAJgAhA=="},
        {"gzip", "H4sIAAAAAAACA2NkYGBgYmBoAABclDnuCAAAAA=="},
        {"zstd", "KLUv/QRYQQAAAQAAAAIAAIBw2QS2"},
    };
    for (const auto& [method, text] : saved) {
        SCOPED_TRACE(method);
        const std::vector<unsigned char> whole = decodeBase64(text);
        // The whole data must unpack first; otherwise the cuts below could fail for a reason other
        // than being short and would prove nothing.
        ASSERT_EQ(decompress(whole, method, 8).size(), 8u);
        // Starts at no bytes at all and ends one byte short of the whole, so empty input counts as
        // cut short too.
        for (std::size_t kept = 0; kept < whole.size(); ++kept) {
            SCOPED_TRACE(std::to_string(kept) + " of " + std::to_string(whole.size()) + " bytes");
            const std::vector<unsigned char> cut(whole.begin(),
                                                 whole.begin() + static_cast<long>(kept));
            try {
                decompress(cut, method, 8);
                ADD_FAILURE() << "read as whole";
            } catch (const LayerDataError& error) {
                EXPECT_STREQ(error.what(), "is not valid compressed data");
            }
        }
    }
}

// Both forms hold one cell of two: the number 5 as text, or eight base64 characters that make 4
// bytes. The missing cell becomes 0, the empty tile, and the shortfall is only noted, whereas a
// surplus is an error.
TEST(TmxReader, ShortLayerData_EmptyCellsAndANoteNamingTheLayer) {
    for (const char* data :
         {R"(<data encoding="csv">5</data>)", R"(<data encoding="base64">BQAAAA==</data>)"}) {
        SCOPED_TRACE(data);
        auto map = parseText(levelWith(R"(<layer name="Floor" width="2" height="1">)" +
                                       std::string(data) + "</layer>"));
        EXPECT_EQ(map->layers.at(0).data, (std::vector<int>{5, 0}));
        ASSERT_EQ(map->notes.size(), 1u);
        EXPECT_THAT(map->notes[0], AllOf(HasSubstr("\"Floor\""), HasSubstr("1 of its 2")));
    }
}

// An attribute that is present but empty has to count as absent; csv together with a named
// compression method is refused.
TEST(TmxReader, EmptyCompressionAttribute_MeansPlainData) {
    auto map = parseText(layerData(R"( encoding="csv" compression="")", "1,2"));
    EXPECT_EQ(map->layers.at(0).data, (std::vector<int>{1, 2}));
}

// Sizes are kept as text so that a case can hold something that is no number, such as "wide".
struct LayerSizeCase {
    const char* label;
    const char* width;
    const char* height;
};

void PrintTo(const LayerSizeCase& c, std::ostream* os) {
    *os << c.label;
}

class LayerSizeRejected : public ::testing::TestWithParam<LayerSizeCase> {};

TEST_P(LayerSizeRejected, ClearErrorNamingTheLayer) {
    const std::string level =
        levelWith(std::string(R"(<layer name="Floor" width=")") + GetParam().width +
                  R"(" height=")" + GetParam().height + R"("><data>1</data></layer>)");
    EXPECT_THAT(tmxErrorOf(level), AllOf(HasSubstr("\"Floor\""), HasSubstr("size")));
}

// The product alone cannot tell a good size from a bad one: 65536 x 65536 is 2^32, which leaves 0
// in 32 bits, and -65536 x -65536 gives the same product. So each side has to be above 0 and the
// product compared without overflow. 2000 x 2001 goes one row past the limit of 4,000,000 cells,
// and 4000001 x 1 goes one cell past it.
INSTANTIATE_TEST_SUITE_P(TmxReader, LayerSizeRejected,
                         ::testing::Values(LayerSizeCase{"ZeroWidth", "0", "5"},
                                           LayerSizeCase{"ZeroHeight", "5", "0"},
                                           LayerSizeCase{"NotANumber", "wide", "5"},
                                           LayerSizeCase{"NegativeWidth", "-4", "5"},
                                           LayerSizeCase{"BothNegative", "-65536", "-65536"},
                                           LayerSizeCase{"ProductOverflowsInt", "65536", "65536"},
                                           LayerSizeCase{"LargestInts", "2147483647", "2147483647"},
                                           LayerSizeCase{"OneCellOverBound", "2000", "2001"},
                                           LayerSizeCase{"LongRow", "4000001", "1"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TmxReader, LayerAtSizeBound_Read) {
    // Guards the numbers used here and in the size cases above: if the limit changes, they no
    // longer sit at its edge and have to change with it.
    ASSERT_EQ(kMaxLayerCells, 2000 * 2000);
    auto map = parseText(
        levelWith(R"(<layer name="Huge" width="2000" height="2000"><data>5</data></layer>)"));
    const std::vector<int>& data = map->layers.at(0).data;
    ASSERT_EQ(data.size(), 4'000'000u);
    EXPECT_EQ(data.front(), 5);
    // Only the first cell is given, so the other 3,999,999 are filled with 0.
    EXPECT_EQ(data.back(), 0);
}

// Layer Ground has 3 x 2 cells, so the seventh number has no place to go. The message gives the
// room there is, 6.
TEST(TmxReader, SurplusTileNumbers_RejectedNamingTheLayer) {
    EXPECT_THAT(tmxErrorOf(layerWithData("1,2,3,4,5,6,7")),
                AllOf(HasSubstr("\"Ground\""), HasSubstr("6 tile numbers")));
}

// Several of these begin like a number, and reading as far as possible would turn "3.9" into 3,
// "12abc" into 12 and "1e3" into 1. That would put a wrong tile on the map unnoticed, so the whole
// cell has to be a number.
TEST(TmxReader, CsvCellThatIsNoNumber_RejectedNamingTheLayerCellAndText) {
    // 3 x 2 cells; the fault sits in cell 1, 1 (the fifth).
    for (const char* cell : {"abc", "3.9", "x7", "12abc", "1e3", "-"}) {
        SCOPED_TRACE(cell);
        EXPECT_THAT(tmxErrorOf(layerWithData(std::string("1,2,3,4,") + cell + ",6")),
                    AllOf(HasSubstr("\"Ground\""), HasSubstr("\"" + std::string(cell) + "\""),
                          HasSubstr("cell 1, 1"), HasSubstr("not a number")));
    }
}

// Empty fields and blanks past the sixth cell carry no tile number and so are not counted as
// surplus.
TEST(TmxReader, SurplusSeparatorsOnly_Accepted) {
    auto map = parseText(layerWithData("1,2,3,4,5,6,,,\n\n  \t"));
    EXPECT_EQ(map->layers.at(0).data.back(), 6);
}

// None of the 100000 elements is ever closed, so the text is not well formed either. The error
// must still speak of depth, so the nesting has to be measured before the missing closing tags are
// noticed.
TEST(TmxReader, DeepNesting_RejectedBeforeParsing) {
    const std::string level =
        R"(<map width="1" height="1" tilewidth="1" tileheight="1">)" + repeat("<a>", 100000);
    EXPECT_THAT(tmxErrorOf(level), HasSubstr("deep"));
}

// Each element stays open: the slash and bracket pairs sit inside quoted attribute values, in both
// quote styles, and end nothing. A count that ignored quotes would take every element as closed
// and never see any depth.
TEST(TmxReader, DeepNestingBehindSlashInQuotes_Rejected) {
    const std::string level = R"(<map width="1" height="1" tilewidth="1" tileheight="1">)" +
                              repeat(R"(<a b="/>" c='/>'>)", 50000);
    EXPECT_THAT(tmxErrorOf(level), HasSubstr("deep"));
}

// Closing tags within a processing instruction are plain content, and the instruction ends at a
// question mark with a bracket, not at the first bracket. So each piece leaves two elements open,
// 50000 in all; counting the inner closing tags would bring the depth back to the map's level
// after each piece.
TEST(TmxReader, DeepNestingWithClosingTagsInsideInstructions_Rejected) {
    const std::string level = R"(<map width="1" height="1" tilewidth="1" tileheight="1">)" +
                              repeat("<a><a><?></a></a>?>", 25000);
    EXPECT_THAT(tmxErrorOf(level), HasSubstr("deep"));
}

// The map element itself takes one level, which leaves kMaxElementDepth - 1 for the elements
// inside it. That depth must still load, and one level more must be refused.
TEST(TmxReader, NestingAtLimit_Read) {
    const int inner = kMaxElementDepth - 1;
    const std::string level = R"(<map width="1" height="1" tilewidth="1" tileheight="1">)" +
                              repeat("<g >", inner) + repeat("</g>", inner) + "</map>";
    EXPECT_EQ(parseText(level)->width, 1);
    const std::string deeper = R"(<map width="1" height="1" tilewidth="1" tileheight="1">)" +
                               repeat("<g >", inner + 1) + repeat("</g>", inner + 1) + "</map>";
    EXPECT_THAT(tmxErrorOf(deeper), HasSubstr("deep"));
}

// Depth counts open elements, not how many there are: each of the 1000 groups closes before the
// next begins. Tags inside the comment, the CDATA section and the document type declaration open
// nothing, although none of them is closed. The groups all share the name G and must still come
// out as 1000 separate ones.
TEST(TmxReader, ManySiblingsAndMarkupInCommentsAndCdata_NotMistakenForNesting) {
    const std::string level =
        "<!--" + repeat("<a>", 1000) + "-->" +
        R"(<map width="1" height="1" tilewidth="1" tileheight="1">)" +
        repeat(R"(<objectgroup name="G"><object x="1" y="1"/></objectgroup>)", 1000) +
        "<x><![CDATA[" + repeat("<a>", 1000) + "]]></x>" + "<!DOCTYPE x [" + repeat("<a>", 1000) +
        "]>" + "</map>";
    EXPECT_EQ(parseText(level)->objectGroups.size(), 1000u);
}
