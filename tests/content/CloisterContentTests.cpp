/*
 * Checks how Cloister.tmx and crypt.tsx are stored, by reading their XML directly with rapidxml
 * instead of through the game's own level reader. textOf loads a file into a buffer, the test
 * parses that buffer in place, and attribute reads single values from the resulting nodes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <rapidxml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RealAssets.hpp"

namespace {

// The closing zero is needed because rapidxml parses a zero-terminated string. A file that cannot
// be opened is recorded as a failure but still yields a buffer with just that zero, so the caller
// then finds no root node.
std::vector<char> textOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    EXPECT_TRUE(file) << path;
    std::ostringstream contents;
    contents << file.rdbuf();
    const std::string text = contents.str();
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return buffer;
}

std::string attribute(const rapidxml::xml_node<>& node, const char* name) {
    const rapidxml::xml_attribute<>* found = node.first_attribute(name);
    return found != nullptr ? std::string(found->value(), found->value_size()) : std::string();
}

}  // namespace

// The second arena is a file Tiled saved, not one a script wrote in its place: Tiled names
// its version, keeps the tileset in its own file and writes every tile layer in the map's one
// layer format, here compressed.
TEST(CloisterContent, SavedByTiledWithItsTilesetFileAndOneCompressedLayerFormat) {
    // rapidxml writes into this buffer while parsing and its nodes point into it, so the buffer
    // must outlive the document and must not be resized.
    std::vector<char> map = textOf(RealAssets::path("Cloister.tmx"));
    rapidxml::xml_document<> document;
    document.parse<0>(map.data());
    const rapidxml::xml_node<>* root = document.first_node("map");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(attribute(*root, "tiledversion").empty());

    const rapidxml::xml_node<>* tileset = root->first_node("tileset");
    ASSERT_NE(tileset, nullptr);
    EXPECT_EQ(attribute(*tileset, "source"), "crypt.tsx");
    EXPECT_EQ(tileset->first_node("image"), nullptr);
    EXPECT_EQ(tileset->next_sibling("tileset"), nullptr);

    // A set keeps one entry per distinct format, so a single layer saved differently adds a second
    // entry and fails the comparison. Plain CSV, for instance, would add "csv " with an empty
    // compression part.
    std::set<std::string> formats;
    int layers = 0;
    for (const rapidxml::xml_node<>* layer = root->first_node("layer"); layer != nullptr;
         layer = layer->next_sibling("layer"), ++layers) {
        const rapidxml::xml_node<>* data = layer->first_node("data");
        ASSERT_NE(data, nullptr) << attribute(*layer, "name");
        formats.insert(attribute(*data, "encoding") + " " + attribute(*data, "compression"));
    }
    EXPECT_GE(layers, 3);
    EXPECT_EQ(formats, std::set<std::string>{"base64 zlib"});

    std::vector<char> tsx = textOf(RealAssets::path("crypt.tsx"));
    rapidxml::xml_document<> tilesetDocument;
    tilesetDocument.parse<0>(tsx.data());
    const rapidxml::xml_node<>* tilesetRoot = tilesetDocument.first_node("tileset");
    ASSERT_NE(tilesetRoot, nullptr);
    EXPECT_FALSE(attribute(*tilesetRoot, "tiledversion").empty());
}
