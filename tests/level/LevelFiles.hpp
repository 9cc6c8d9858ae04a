#pragma once

#include <gtest/gtest.h>

#include <SFML/System/Err.hpp>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ScratchFolder.hpp"

// Kept in a namespace of their own: the reader's tests have helpers of the same names.
namespace levelfiles {

// Writes a level into the test's temporary folder and returns its path.
inline std::string writeLevel(const std::string& text, const std::string& name = "level.tmx") {
    const std::string path = privateTempPath(name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return path;
}

inline std::string fixtureLevel(const std::string& name) {
    return std::string(VESPERKIN_FIXTURES_DIR) + "/level/" + name;
}

// A map of the given size in 16 x 16 tiles around its children.
inline std::string mapWith(const std::string& children, int width = 10, int height = 2,
                           int tileSize = 16) {
    const std::string t = std::to_string(tileSize);
    return R"(<map width=")" + std::to_string(width) + R"(" height=")" + std::to_string(height) +
           R"(" tilewidth=")" + t + R"(" tileheight=")" + t + R"(">)" + children + "</map>";
}

inline std::string tilesetWith(const std::string& name, int firstGid, const std::string& image) {
    return R"(<tileset firstgid=")" + std::to_string(firstGid) + R"(" name=")" + name +
           R"(" tilewidth="16" tileheight="16"><image source=")" + image + R"("/></tileset>)";
}

inline std::string layerWith(const std::string& name, const std::string& csv, int width = 10,
                             int height = 2) {
    return R"(<layer name=")" + name + R"(" width=")" + std::to_string(width) + R"(" height=")" +
           std::to_string(height) + R"("><data encoding="csv">)" + csv + "</data></layer>";
}

inline std::string groupWith(const std::string& name, const std::string& objects) {
    return R"(<objectgroup name=")" + name + R"(">)" + objects + "</objectgroup>";
}

// "name" = "value" pairs as an object's properties element.
inline std::string propertiesWith(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string text = "<properties>";
    for (const auto& [name, value] : pairs) {
        text += R"(<property name=")" + name + R"(" value=")" + value + R"("/>)";
    }
    return text + "</properties>";
}

// Everything written to SFML's error stream while it lives, line by line.
class ErrCapture {
public:
    ErrCapture() : previous_(sf::err().rdbuf(text_.rdbuf())) {}
    ~ErrCapture() { sf::err().rdbuf(previous_); }

    ErrCapture(const ErrCapture&) = delete;
    ErrCapture& operator=(const ErrCapture&) = delete;

    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::istringstream in(text_.str());
        for (std::string line; std::getline(in, line);) {
            result.push_back(line);
        }
        return result;
    }

    void clear() { text_.str(""); }

    // The lines that start with the prefix, in order.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> result;
        for (const std::string& line : lines()) {
            if (line.rfind(prefix, 0) == 0) {
                result.push_back(line);
            }
        }
        return result;
    }

private:
    std::ostringstream text_;
    std::streambuf* previous_;
};

}  // namespace levelfiles
