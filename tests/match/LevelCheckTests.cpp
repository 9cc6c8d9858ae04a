/*
 * Runs the level check on good and broken levels and looks at the problems it reports. Most tests
 * take the shipped level as text, change one spot, write the copy into a temporary LevelFolder and
 * hand it to LevelCheck::check along with a component factory and the folder to find pictures in.
 * LevelCheck::describe then turns the problems into lines in which the expected words are sought.
 * The rest covers paths that are not ordinary level files and the command that prints the problems
 * and returns an exit code.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/GameAssembly.hpp"
#include "level/ComponentFactory.hpp"
#include "level/LevelFile.hpp"
#include "match/LevelCheck.hpp"
#include "scene/AssetFolder.hpp"

using ::testing::HasSubstr;

namespace {

// Binary mode keeps the bytes as they are, which matters because a picture is read this way too. A
// file that cannot be opened gives an empty string; the tests that search the level's text then
// stop at their check that the text was found.
std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string shippedLevel() {
    return readFile(std::string(VESPERKIN_ASSETS_DIR) + "/Map.tmx");
}

ComponentFactory gameFactory() {
    return ComponentFactory();
}

// A private folder for broken copies, removed with the test. It is also where the check
// looks for pictures: its "Textures" is the game's own.
class LevelFolder {
public:
    // The process id keeps test programs running at the same time apart. Within one process the
    // path is the same each time, and creating the link throws if it already exists, so a
    // LevelFolder has to be gone before the next one is made.
    LevelFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("vesperkin-levelcheck-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path_);
        std::filesystem::create_directory_symlink(
            std::filesystem::path(VESPERKIN_ASSETS_DIR) / "Textures", path_ / "Textures");
    }
    // Ends in a slash, unlike path(), because picture names such as "Textures/crypt-tiles.png" are
    // put straight behind it.
    std::string pictures() const { return path_.string() + "/"; }
    // remove_all deletes the "Textures" link itself and does not follow it, so the game's own
    // pictures stay.
    ~LevelFolder() { std::filesystem::remove_all(path_); }
    std::string write(const std::string& name, const std::string& text) const {
        const std::string file = (path_ / name).string();
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the path is returned. A file of the same name is overwritten.
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// One row of the table below: a single replacement in the shipped level and the words its error
// must contain. label also names the file that is written, so it has to be unique and fit for a
// file name.
struct Mistake {
    const char* label;
    const char* from;  // its first occurrence in the shipped level
    const char* to;
    std::vector<std::string> named;  // each in one and the same problem line
};

}  // namespace

TEST(LevelCheck, ShippedLevelHasNoProblems) {
    const LevelFolder folder;
    // The level is checked as a copy in the same kind of folder as the broken ones. As it gives no
    // problems there, those found in a broken copy come from its one change.
    const std::string path = folder.write("Map.tmx", shippedLevel());
    EXPECT_THAT(LevelCheck::check(path, gameFactory(), folder.pictures()), ::testing::IsEmpty());
}

TEST(LevelCheck, SecondArenaWithItsTilesetFileHasNoProblems) {
    const std::string assets = std::string(VESPERKIN_ASSETS_DIR) + "/";
    // Checked where it lies, unlike the shipped level, because it relies on a tileset file of its
    // own that a copy in a LevelFolder would not have beside it.
    EXPECT_THAT(LevelCheck::check(assets + "Cloister.tmx", gameFactory(), assets),
                ::testing::IsEmpty());
}

TEST(LevelCheck, FindsEachMistakeInABrokenCopyOfTheShippedLevel) {
    // Several rows sit right at a limit. 4294967328 is 2^32 + 32, which wraps to 32 in 32 bits.
    // The map is 32 tiles of 16 pixels, 512 wide, so x = 600 is off it, as is 416 + 200 = 616 by
    // layer offset. The tileset has tiles 0 to 79 and starts at number 1, which makes 81 the first
    // number past it. 2000 * 2000 cells are 4000000, over the 1000000 allowed. Cells, points and
    // animation frames count from 0, so the second number in a row is "cell 1, 0".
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
        {"CsvCellNotANumber",
         "\n13,13,14,",
         "\n13,abc,14,",
         {"\"Walls\"", "\"abc\"", "cell 1, 0", "not a number"}},
        {"TilesetPictureMissing",
         R"(source="Textures/crypt-tiles.png")",
         R"(source="Textures/no-such-tiles.png")",
         {"tileset \"crypt\"", "\"Textures/no-such-tiles.png\"", "does not exist"}},
        {"TilesetPictureIsAFolder",
         R"(source="Textures/crypt-tiles.png")",
         R"(source="Textures")",
         {"tileset \"crypt\"", "\"Textures\"", "is a folder"}},
        {"TilesetPictureIsNoPicture",
         R"(source="Textures/crypt-tiles.png")",
         R"(source="text.png")",
         {"tileset \"crypt\"", "\"text.png\"", "is not a picture"}},
        {"TilesetPictureCutShort",
         R"(source="Textures/crypt-tiles.png")",
         R"(source="cut.png")",
         {"tileset \"crypt\"", "\"cut.png\"", "is not a picture"}},
        {"SpriteWithoutPicture",
         R"(<property name="c_birdWall" type="bool" value="true"/>)",
         R"(<property name="c_birdWall" type="bool" value="true"/>
            <property name="c_spriteRenderer" type="bool" value="true"/>)",
         {"\"Bird Wall\" (id 20)", "\"c_spriteRenderer\"", "\"filename\"", "missing"}},
        {"SpritePictureMissing",
         R"(<property name="c_birdWall" type="bool" value="true"/>)",
         R"(<property name="c_birdWall" type="bool" value="true"/>
            <property name="c_spriteRenderer" type="bool" value="true"/>
            <property name="filename" value="Textures/no-such-sprite.png"/>)",
         {"\"Bird Wall\" (id 20)", "\"filename\"", "\"Textures/no-such-sprite.png\"",
          "does not exist"}},
        {"PolygonOnALine",
         R"(points="4,0 10,0 14,4 14,10 10,14 4,14 0,10 0,4")",
         R"(points="0,0 5,5 10,10")",
         {"\"Pillar\" (id 37)", "no area"}},
        {"PolygonOfRepeatedPoints",
         R"(points="4,0 10,0 14,4 14,10 10,14 4,14 0,10 0,4")",
         R"(points="3,3 3,3 3,3 3,3")",
         {"\"Pillar\" (id 37)", "no area"}},
        {"PolygonTooLargeToPlay",
         R"(points="4,0 10,0 14,4 14,10 10,14 4,14 0,10 0,4")",
         R"(points="4,0 10,0 14,400000")",
         {"\"Pillar\" (id 37)", "point 2", "400065", "100000"}},
        {"BoxTooLargeToPlay",
         R"(name="map north" type="box" x="0" y="0" width="512")",
         R"(name="map north" type="box" x="0" y="0" width="2000000000")",
         {"\"map north\" (id 24)", "corner of the box", "2000000000, 32", "100000"}},
        {"NegativePentagramSpeed",
         R"(name="speed" type="int" value="50")",
         R"(name="speed" type="int" value="-50")",
         {"\"Pentagram\" (id 3)", "\"speed\"", "\"-50\"", "from 1 to 10000"}},
        {"PentagramTooFastToKeepItsWay",
         R"(name="speed" type="int" value="50")",
         R"(name="speed" type="int" value="2000000000")",
         {"\"Pentagram\" (id 3)", "\"speed\"", "\"2000000000\"", "from 1 to 10000"}},
        {"AnimationFrameOutsideTheTileset",
         "</tileset>",
         R"(<tile id="3"><animation><frame tileid="80" duration="100"/>
            <frame tileid="1" duration="100"/></animation></tile></tileset>)",
         {"tileset \"crypt\", tile 3, animation frame 0", "tile 80", "0 to 79"}},
        {"AnimationFrameOfNoTime",
         "</tileset>",
         R"(<tile id="3"><animation><frame tileid="2" duration="100"/>
            <frame tileid="1" duration="0"/></animation></tile></tileset>)",
         {"tileset \"crypt\", tile 3, animation frame 1", "0 ms"}},
        {"LayerOffsetNotFinite",
         R"(name="Floor" width="32")",
         R"(name="Floor" offsetx="inf" width="32")",
         {"layer \"Floor\"", "offset inf, 0", "out of sight"}},
        {"LayerOffsetOutOfSight",
         R"(name="Floor" width="32")",
         R"(name="Floor" offsety="-1e30" width="32")",
         {"layer \"Floor\"", "out of sight"}},
        {"LayerOpacityNotANumber",
         R"(name="Floor" width="32")",
         R"(name="Floor" opacity="nan" width="32")",
         {"layer \"Floor\"", "opacity is not a number"}},
        {"FirstTileNumberZero",
         R"(<tileset firstgid="1")",
         R"(<tileset firstgid="0")",
         {"\"tileset\" element number 1", "\"crypt\"", "\"firstgid\" = \"0\"", "shifted"}},
    };
    const LevelFolder folder;
    // Both files have to be there before the loop, as two rows name them as tileset pictures. This
    // one has a picture's name but plain text inside.
    folder.write("text.png", "not a picture at all\n");
    const std::string picture =
        readFile(std::string(VESPERKIN_ASSETS_DIR) + "/Textures/crypt-tiles.png");
    // The first half of a real picture begins as a valid one does, so a look at its first bytes
    // would not be enough to find the damage.
    folder.write("cut.png", picture.substr(0, picture.size() / 2));
    const ComponentFactory factory = gameFactory();
    const std::string shipped = shippedLevel();
    for (const Mistake& mistake : mistakes) {
        SCOPED_TRACE(mistake.label);
        std::string text = shipped;
        const std::size_t at = text.find(mistake.from);
        // Fails when the shipped level has been edited so that the row's text no longer occurs in
        // it. Without this, replace would throw on the missing position. It ends the whole test,
        // so the rows after it are not tried.
        ASSERT_NE(at, std::string::npos);
        // Swaps the first occurrence, by the length of the old text. The new text may be longer,
        // shorter or empty, as in the row that takes the polygon away.
        text.replace(at, std::string(mistake.from).size(), mistake.to);
        const std::string path = folder.write(std::string(mistake.label) + ".tmx", text);

        const std::vector<LevelProblem> problems =
            LevelCheck::check(path, factory, folder.pictures());
        EXPECT_TRUE(LevelCheck::hasErrors(problems));
        const std::string report = LevelCheck::describe(path, problems);
        bool found = false;
        std::istringstream lines(report);
        // found is worked out anew for each line and the loop stops at the first line that fits. A
        // fitting line starts with the level's path, says "error" and holds all the row's words;
        // words spread over several lines do not count. Further problems beside it are allowed,
        // since one mistake may cause more than one.
        for (std::string line; std::getline(lines, line) && !found;) {
            found = line.find(path) == 0 && line.find("error") != std::string::npos;
            for (const std::string& part : mistake.named) {
                found = found && line.find(part) != std::string::npos;
            }
        }
        EXPECT_TRUE(found) << report;
    }
}

// Every "c_" property the game reads is known: the scenery's picture and
// what the match reads of the level.
TEST(LevelCheck, EveryPropertyTheGameReadsIsKnown) {
    const LevelFolder folder;
    std::string text = shippedLevel();
    const std::string actors = R"(id="6" name="Actors">)";
    const std::size_t at = text.find(actors);
    ASSERT_NE(at, std::string::npos);
    // The object goes in right behind the opening tag of the "Actors" layer. It carries "filename"
    // because a sprite without a picture is itself a problem, and it stands at the Bat Pit's
    // position, where a spawn point is known to be free of walls.
    text.insert(at + actors.size(), R"(
  <object id="999" name="Every Part" x="240" y="144" width="16" height="16">
   <properties>
    <property name="c_birdWall" type="bool" value="true"/>
    <property name="c_nopointwall" type="bool" value="true"/>
    <property name="c_projectileWall" type="bool" value="true"/>
    <property name="c_rigidbody" type="bool" value="true"/>
    <property name="c_rigidbody_mass" type="int" value="2"/>
    <property name="c_spawn" type="bool" value="true"/>
    <property name="c_spriteRenderer" type="bool" value="true"/>
    <property name="c_wall" type="bool" value="true"/>
    <property name="filename" value="Textures/crypt-tiles.png"/>
   </properties>
  </object>)");
    const std::string path = folder.write("every-part.tmx", text);

    const std::vector<LevelProblem> problems =
        LevelCheck::check(path, gameFactory(), folder.pictures());

    // An empty description means no problems at all. That is stricter than hasErrors, which looks
    // at errors alone, so a mere warning about an unknown property fails here too.
    EXPECT_EQ(LevelCheck::describe(path, problems), "");
}

TEST(LevelCheck, AnythingButARegularFileOfAtMost64MegabytesIsOneErrorAndNeverRead) {
    const LevelFolder folder;
    const std::string pipe = folder.path() + "/pipe.tmx";
    // Makes a named pipe, which has a path like a file but blocks a plain open for reading until
    // someone writes. If the check opened it, the test would hang here instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string huge = folder.write("huge.tmx", "");
    // Grows the empty file to one byte over the limit, the smallest size to be refused, without
    // writing the 64 MB out.
    std::filesystem::resize_file(huge, LevelFile::maxBytes + 1);
    const struct {
        std::string path;
        const char* said;
    } cases[] = {
        {folder.path(), "is a folder"},
        {folder.path() + "/none.tmx", "cannot be opened"},
        // Read, it would never end; opened, it would wait for a writer for ever.
        {"/dev/zero", "not a regular file"},
        {pipe, "not a regular file"},
        {huge, "larger than 64 MB"},
    };
    const ComponentFactory factory = gameFactory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::vector<LevelProblem> problems =
            LevelCheck::check(c.path, factory, folder.pictures());
        // Exactly one problem: the check has to stop at the file itself and not go on to report
        // missing players or walls as well.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_THAT(LevelCheck::describe(c.path, problems), HasSubstr(c.said));
    }
}

TEST(LevelCheck, CommandPrintsTheProblemsAndExitsWithOneOnErrors) {
    const LevelFolder folder;
    const std::string good = folder.write("good.tmx", shippedLevel());
    std::string text = shippedLevel();
    // 17 is the length of the text searched for, name="c_birdWall" with its quotes, so the two
    // have to be changed together. If the text were missing, replace would throw and the test
    // would fail.
    text.replace(text.find(R"(name="c_birdWall")"), 17, R"(name="c_birdwal")");
    const std::string bad = folder.write("bad.tmx", text);

    // The command finds pictures where the game does.
    AssetFolder::set(folder.pictures());
    std::ostringstream out;
    EXPECT_EQ(GameAssembly::checkLevel(good, out), 0);
    EXPECT_THAT(out.str(), HasSubstr("no problems"));
    std::ostringstream badOut;
    // The misspelt component counts as an error, so the exit code is 1. A stream of its own keeps
    // the output of the good level out of the search below.
    EXPECT_EQ(GameAssembly::checkLevel(bad, badOut), 1);
    EXPECT_THAT(badOut.str(), HasSubstr("c_birdwal"));
    AssetFolder::set(AssetFolder::relativeDefault);
}
