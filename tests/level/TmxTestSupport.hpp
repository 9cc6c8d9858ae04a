#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "level/TmxReader.hpp"

// parseTileMap on a private, writable, zero-terminated copy that is released before returning,
// so the result must own everything it holds.
inline std::unique_ptr<TileMap> parseText(const std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    return parseTileMap(buffer.data());
}

// A 3 x 2 level around the given children of "map".
inline std::string levelWith(const std::string& children) {
    return R"(<map width="3" height="2" tilewidth="16" tileheight="16">)" + children + "</map>";
}

inline std::string layerWithData(const std::string& data, const std::string& size = "3x2") {
    const auto x = size.find('x');
    return levelWith(R"(<layer name="Ground" width=")" + size.substr(0, x) + R"(" height=")" +
                     size.substr(x + 1) + R"("><data encoding="csv">)" + data + "</data></layer>");
}

inline std::string levelWithGroup(const std::string& objects,
                                  const std::string& groupAttributes = "") {
    return levelWith(R"(<objectgroup name="Actors")" + groupAttributes + ">" + objects +
                     "</objectgroup>");
}

// The one object of a level made by groupWith.
inline MapObject onlyObject(const std::string& object) {
    auto map = parseText(levelWithGroup(object));
    EXPECT_EQ(map->objectGroups.size(), 1u);
    EXPECT_EQ(map->objectGroups.at(0).objects.size(), 1u);
    return map->objectGroups.at(0).objects.at(0);
}

// The message of the TmxError the text raises; fails the test when it raises none.
inline std::string tmxErrorOf(const std::string& text) {
    try {
        parseText(text);
    } catch (const TmxError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no TmxError for: " << text;
    return {};
}

inline std::string readFixture(const std::string& relativePath) {
    std::ifstream file(std::string(VESPERKIN_FIXTURES_DIR) + "/" + relativePath, std::ios::binary);
    EXPECT_TRUE(file) << relativePath;
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}
