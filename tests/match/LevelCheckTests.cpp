#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameAssembly.hpp"
#include "level/ComponentFactory.hpp"
#include "match/LevelCheck.hpp"

using ::testing::HasSubstr;

namespace {

std::string shippedLevel() {
    std::ifstream file(std::string(VESPERKIN_ASSETS_DIR) + "/Map.tmx", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

ComponentFactory gameFactory() {
    ComponentFactory factory;
    GameAssembly::registerComponentBuilders(factory);
    return factory;
}

// A private folder for broken copies, removed with the test.
class LevelFolder {
public:
    LevelFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("vesperkin-levelcheck-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
    }
    ~LevelFolder() { std::filesystem::remove_all(path_); }
    std::string write(const std::string& name, const std::string& text) const {
        const std::string file = (path_ / name).string();
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

struct Mistake {
    const char* label;
    const char* from;  // its first occurrence in the shipped level
    const char* to;
    std::vector<std::string> named;  // each in one and the same problem line
};

}  // namespace

TEST(LevelCheck, ShippedLevelHasNoProblems) {
    const LevelFolder folder;
    const std::string path = folder.write("Map.tmx", shippedLevel());
    EXPECT_THAT(LevelCheck::check(path, gameFactory()), ::testing::IsEmpty());
}

TEST(LevelCheck, SecondArenaWithItsTilesetFileHasNoProblems) {
    const std::string path = std::string(VESPERKIN_ASSETS_DIR) + "/Cloister.tmx";
    EXPECT_THAT(LevelCheck::check(path, gameFactory()), ::testing::IsEmpty());
}

TEST(LevelCheck, FindsEachMistakeInABrokenCopyOfTheShippedLevel) {
    const Mistake mistakes[] = {
        {"MassNotANumber",
         R"(name="c_rigidbody_mass" type="int" value="1")",
         R"(name="c_rigidbody_mass" type="int" value="heavy")",
         {"\"Player 1\" (id 1)", "\"c_rigidbody_mass\"", "\"heavy\""}},
        {"BadPolygonPoint",
         R"(points="4,0 10,0)",
         R"(points="4,0 a,0)",
         {"\"Pillar\" (id 37)", "\"a,0\"", "invalid stof argument"}},
        {"LayerWidthWraps",
         R"(name="Floor" width="32")",
         R"(name="Floor" width="4294967328")",
         {"\"Floor\"", "\"4294967328\"", "out of range", "read as 32"}},
        {"YInScientificNotation",
         R"(name="Player 1" x="96" y="160")",
         R"(name="Player 1" x="96" y="1e9")",
         {"\"Player 1\" (id 1)", "\"y\"", "\"1e9\"", "read as 1"}},
        {"NoBirdWall",
         R"(name="Bird Wall" x="128")",
         R"(name="Bird Hall" x="128")",
         {"no object named \"Bird Wall\""}},
        {"BirdWallWithoutCollider",
         R"(<property name="boundTo" value="Bird Wall"/>)",
         R"(<property name="boundTo" value="Knife Walls"/>)",
         {"\"Bird Wall\" (id 20)", "no collider"}},
        {"MisspeltComponent",
         R"(name="c_birdWall")",
         R"(name="c_birdwal")",
         {"\"Bird Wall\" (id 20)", "\"c_birdwal\"", "did you mean \"c_birdWall\""}},
        {"ColliderTypeCapitalised",
         R"(name="map north" type="box")",
         R"(name="map north" type="Box")",
         {"\"map north\" (id 24)", "\"Box\"", "did you mean \"box\""}},
        {"PolygonWithoutPoints",
         R"(<polygon points="4,0 10,0 14,4 14,10 10,14 4,14 0,10 0,4"/>)",
         "",
         {"\"Pillar\" (id 37)", "without polygon points"}},
        {"PlayerInsideAWall",
         R"(name="Player 1" x="96" y="160")",
         R"(name="Player 1" x="8" y="160")",
         {"\"Player 1\" (id 1)", "inside the wall", "\"map west\" (id 26)"}},
        {"PlayerOffTheMap",
         R"(name="Player 2" x="416" y="160")",
         R"(name="Player 2" x="600" y="160")",
         {"\"Player 2\" (id 2)", "off the map"}},
        {"PlayersShiftedByTheirLayerOffset",
         R"(id="6" name="Actors">)",
         R"(id="6" name="Actors" offsetx="200">)",
         {"\"Player 2\" (id 2)", "616, 160", "off the map"}},
        {"SpawnPointInsideAWall",
         R"(name="Bat Pit" x="240" y="144")",
         R"(name="Bat Pit" x="0" y="0")",
         {"\"Bat Pit\" (id 23)", "spawn point", "inside"}},
        {"TileBeyondEveryTileset",
         "\n13,13,14,",
         "\n13,999,14,",
         {"\"Walls\"", "cell 1, 0", "999", "no tileset"}},
        {"TileJustPastTheTileset",
         "\n13,13,14,",
         "\n13,81,14,",
         {"\"Walls\"", "cell 1, 0", "81", "no tileset"}},
        {"ZeroTileWidth",
         R"(tilewidth="16" tileheight="16" infinite)",
         R"(tilewidth="0" tileheight="16" infinite)",
         {"\"map\"", "invisible"}},
        {"MapTooLarge",
         R"(width="32" height="18" tilewidth)",
         R"(width="2000" height="2000" tilewidth)",
         {"\"map\"", "1000000", "real time"}},
        {"BoundToNamesNothing",
         R"(value="Knife Walls"/>)",
         R"(value="Knife Wallz"/>)",
         {"\"Knife Walls north\" (id 28)", "\"boundTo\"", "\"Knife Wallz\" names no object"}},
        {"TooFewPentagramPoints",
         R"(name="Pentagram Point" x="160")",
         R"(name="Pentagram Pt" x="160")",
         {"\"Pentagram Point\"", "need 6"}},
        {"NoSecondPlayer",
         R"(name="Player 2")",
         R"(name="Player Two")",
         {"no object named \"Player 2\""}},
    };
    const LevelFolder folder;
    const ComponentFactory factory = gameFactory();
    const std::string shipped = shippedLevel();
    for (const Mistake& mistake : mistakes) {
        SCOPED_TRACE(mistake.label);
        std::string text = shipped;
        const std::size_t at = text.find(mistake.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(mistake.from).size(), mistake.to);
        const std::string path = folder.write(std::string(mistake.label) + ".tmx", text);

        const std::vector<LevelProblem> problems = LevelCheck::check(path, factory);
        EXPECT_TRUE(LevelCheck::hasErrors(problems));
        const std::string report = LevelCheck::describe(path, problems);
        bool found = false;
        std::istringstream lines(report);
        for (std::string line; std::getline(lines, line) && !found;) {
            found = line.find(path) == 0 && line.find("error") != std::string::npos;
            for (const std::string& part : mistake.named) {
                found = found && line.find(part) != std::string::npos;
            }
        }
        EXPECT_TRUE(found) << report;
    }
}

TEST(LevelCheck, AFolderOrAMissingFileIsOneError) {
    const LevelFolder folder;
    const ComponentFactory factory = gameFactory();
    EXPECT_THAT(LevelCheck::describe(folder.path(), LevelCheck::check(folder.path(), factory)),
                HasSubstr("is a folder"));
    const std::string missing = folder.path() + "/none.tmx";
    EXPECT_THAT(LevelCheck::describe(missing, LevelCheck::check(missing, factory)),
                HasSubstr("cannot be opened"));
}

TEST(LevelCheck, CommandPrintsTheProblemsAndExitsWithOneOnErrors) {
    const LevelFolder folder;
    const std::string good = folder.write("good.tmx", shippedLevel());
    std::string text = shippedLevel();
    text.replace(text.find(R"(name="c_birdWall")"), 17, R"(name="c_birdwal")");
    const std::string bad = folder.write("bad.tmx", text);

    std::ostringstream out;
    EXPECT_EQ(GameAssembly::checkLevel(good, out), 0);
    EXPECT_THAT(out.str(), HasSubstr("no problems"));
    std::ostringstream badOut;
    EXPECT_EQ(GameAssembly::checkLevel(bad, badOut), 1);
    EXPECT_THAT(badOut.str(), HasSubstr("c_birdwal"));
}
