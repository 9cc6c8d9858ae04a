/*
 * Checks how settings travel between memory and a TOML file, where that file is looked for, and
 * how CurrentSettings loads, applies and saves them. A reading gives both the settings and a list
 * of problems, so most tests compare the two: what was said and which values fell back to their
 * defaults. Many start from changedSettings, since a fallback could not be seen in a file full of
 * defaults. Tests that touch the disk work in a TemporaryFolder, and the CurrentSettings tests
 * load first, then change, and collect the messages in a stream.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "settings/ConfigFolder.hpp"
#include "settings/CurrentSettings.hpp"
#include "settings/SettingsFile.hpp"

namespace fs = std::filesystem;

namespace {

// A folder of the test's own under the system's temporary folder, gone afterwards.
class TemporaryFolder {
public:
    // mkdtemp makes the folder and writes its real name over the X's, so the pattern has to be a
    // writable array and not a pointer to a literal.
    TemporaryFolder() {
        char pattern[] = "/tmp/vesperkin-settings-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TemporaryFolder() {
        // With an error code remove_all reports failure without throwing a filesystem error, which
        // a destructor must not let out. A folder that cannot be removed is left behind.
        std::error_code error;
        fs::remove_all(path, error);
    }
    fs::path path;
};

// Reads the bytes as they are, without newline translation. A file that cannot be opened gives an
// empty text, not an error.
std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Makes the missing parent folders and replaces a file already there. The stream is a temporary,
// so it is closed at the end of the statement and the text can be read back at once.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every value away from its default.
Settings changedSettings() {
    Settings settings;
    settings.musicVolume = 30;
    settings.effectsVolume = 0;
    settings.fullScreen = false;
    settings.frameLimit = 144;
    settings.matchSeconds = 180;
    settings.computerLevel = "hard";
    // Listed in the order of KeyAction, up first and left second. The keys of both players
    // together must pass the reader's own checks: one used twice would be put back to its default
    // and the round trip would fail.
    settings.keys[0] = {sf::Keyboard::Z, sf::Keyboard::Q, sf::Keyboard::S,
                        sf::Keyboard::D, sf::Keyboard::E, sf::Keyboard::LControl};
    settings.keys[1][static_cast<std::size_t>(KeyAction::dash)] = sf::Keyboard::RAlt;
    settings.swapThrowAndDash = true;
    settings.rumbleStrength = 0;
    settings.colourBlindColours = true;
    settings.screenShake = false;
    settings.reducedFlashes = true;
    // Quotes and a backslash, which the file escapes.
    settings.name = R"(Jo "Q" \ x~)";
    settings.onlineInputDelay = 0;
    return settings;
}

}  // namespace

// The "vesperkin" folder does not exist at first, so the first write has to make it. The later
// rounds write over the file of the round before.
TEST(SettingsFileTest, EverySettingSurvivesASaveAndAReload) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "vesperkin" / "settings.toml";
    // The frame limit's words as well as its numbers.
    for (const int limit : {FramePacer::displayLimit, FramePacer::unlimited, 30, 144}) {
        Settings settings = changedSettings();
        settings.frameLimit = limit;
        // An empty string means that the write succeeded; otherwise it holds the reason.
        ASSERT_EQ(SettingsFile::write(file, settings), "");

        const SettingsFile::Reading reading = SettingsFile::read(file);
        EXPECT_TRUE(reading.problems.empty()) << reading.problems.front();
        EXPECT_TRUE(reading.settings == settings) << contentOf(file);
        EXPECT_EQ(
            std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
            << "the temporary file is renamed";
    }
    EXPECT_TRUE(SettingsFile::read(folder.path / "none.toml").settings == Settings())
        << "no file: the defaults, quietly";
}

// A file with every value changed and one line spoiled: the message names the
// file, the line and the key; that key alone takes its default.
struct BrokenCase {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores
    // and must be unique. "DuplicateKey" is compared with in the test and cannot be renamed here
    // alone.
    const char* name;
    // Replaces the line of the key, or is added at the end when the key is new.
    const char* key;
    // The key as the message names it.
    const char* named;
    // The full text of the spoiled line, without its line break.
    const char* line;
    // What the message says after "file:line: ".
    const char* message;
};

class BrokenFileTest : public ::testing::TestWithParam<BrokenCase> {};

// Rebuilds the text of changedSettings with one line spoiled, remembers that line's number, and
// parses the result. Exactly one problem may come out, and the settings must equal the original
// ones but for the key concerned.
TEST_P(BrokenFileTest, NamesTheLineAndTheKeyAndKeepsTheOtherSettings) {
    const BrokenCase& c = GetParam();
    const Settings settings = changedSettings();
    std::istringstream original(SettingsFile::text(settings));
    std::string text;
    int number = 0;
    // 0 means that the key has not been met yet, so only the first match is spoiled: "up" occurs
    // for both players, and player 1's is taken. The space added to the key when matching keeps it
    // from fitting a longer key that begins the same way.
    int brokenLine = 0;
    for (std::string line; std::getline(original, line);) {
        ++number;
        // The duplicate goes after the key it repeats.
        if (brokenLine == 0 && line.rfind(std::string(c.key) + " ", 0) == 0) {
            // A duplicate leaves the good line in place and follows it. With the key on line n,
            // the message must therefore name line n + 1; in the other cases the spoiled line
            // takes over number n itself.
            brokenLine = std::string(c.name) == "DuplicateKey" ? number + 1 : number;
            text += std::string(c.name) == "DuplicateKey" ? line + "\n" + c.line + "\n"
                                                          : std::string(c.line) + "\n";
            number += std::string(c.name) == "DuplicateKey" ? 1 : 0;
            continue;
        }
        text += line + "\n";
    }
    if (brokenLine == 0) {
        // A key the game does not know, at the top level.
        text = std::string(c.line) + "\n" + text;
        // The new line goes in front because in TOML a line after a table header belongs to that
        // table. The message for "loudness" must thus begin "settings.toml:1: loudness: ".
        brokenLine = 1;
    }

    const SettingsFile::Reading reading = SettingsFile::parse(text, "settings.toml");

    // One problem and no more: a spoiled line must not bring complaints about the lines around it.
    // The check is fatal because the next ones read problems[0].
    ASSERT_EQ(reading.problems.size(), 1u) << text;
    EXPECT_EQ(reading.problems[0].rfind(
                  "settings.toml:" + std::to_string(brokenLine) + ": " + c.named + ": ", 0),
              0u)
        << reading.problems[0];
    // Looked for anywhere in the message, so a case may quote just the part that matters to it.
    EXPECT_NE(reading.problems[0].find(c.message), std::string::npos) << reading.problems[0];
    Settings expected = settings;
    const std::string key = c.key;
    // Has to come before the test of the key: the duplicate's key is music_volume too, but its
    // first value, 30, stays in force. A key without a branch, such as "loudness", expects no
    // change, so a case for a further known key needs a branch of its own.
    if (std::string(c.name) == "DuplicateKey") {
        // The first one stays.
    } else if (key == "music_volume") {
        expected.musicVolume = Settings().musicVolume;
    } else if (key == "frame_limit") {
        expected.frameLimit = Settings().frameLimit;
    } else if (key == "computer_level") {
        expected.computerLevel = Settings().computerLevel;
    } else if (key == "name") {
        expected.name = Settings().name;
    } else if (key == "up") {
        // Player 1's up. Its default, W, is not among the changed keys, so putting it back causes
        // no second problem.
        expected.keys[0][0] = Settings().keys[0][0];
    } else if (key == "online_input_delay") {
        expected.onlineInputDelay = Settings().onlineInputDelay;
    }
    EXPECT_TRUE(reading.settings == expected) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenFileTest,
    ::testing::Values(
        BrokenCase{"WrongType", "music_volume", "music_volume", "music_volume = \"loud\"",
                   "should be a whole number from 0 to 100 in steps of 10; the default 80"},
        BrokenCase{"OutOfRange", "music_volume", "music_volume", "music_volume = 110",
                   "the default 80 is used"},
        BrokenCase{"NotAStep", "music_volume", "music_volume", "music_volume = 35",
                   "in steps of 10"},
        BrokenCase{"InputDelayTooLong", "online_input_delay", "online_input_delay",
                   "online_input_delay = 5", "should be 0, 1, 2, 3 or 4; the default 2"},
        BrokenCase{"FrameLimitNotAChoice", "frame_limit", "frame_limit", "frame_limit = 75",
                   "should be \"display\", 30, 60 or 144 or \"unlimited\""},
        BrokenCase{"UnknownLevel", "computer_level", "computer_level",
                   "computer_level = \"godlike\"", "\"easy\", \"normal\" or \"hard\""},
        BrokenCase{"UnknownKeyName", "up", "keys.player1.up", "up = \"Banana\"",
                   "the name of a key"},
        BrokenCase{"NameTooLong", "name", "name", "name = \"Seventeen letters\"",
                   "should be a text of 1 to 16 printable characters, not only spaces; the "
                   "default \"player\" is used"},
        BrokenCase{"NameEmpty", "name", "name", "name = \"\"", "1 to 16 printable"},
        BrokenCase{"NameOnlySpaces", "name", "name", "name = \"   \"", "not only spaces"},
        BrokenCase{"NameWithAControlCharacter", "name", "name", "name = \"a\\u0007b\"",
                   "printable characters"},
        BrokenCase{"NameNotAscii", "name", "name", "name = \"Ren\\u00e9e\"",
                   "printable characters"},
        BrokenCase{"NameNotText", "name", "name", "name = 7", "the default \"player\" is used"},
        BrokenCase{"DuplicateKey", "music_volume", "music_volume", "music_volume = 50", "left out"},
        BrokenCase{"UnknownKey", "loudness", "loudness", "loudness = 3", "unknown key, left out"},
        BrokenCase{"NotToml", "music_volume", "music_volume", "music_volume = = 3", "left out"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return info.param.name; });

// Reading must get past any number of bad lines without starting over for each. The bytes handed
// to the parser may come to at most eight times the text, whether it holds a hundred bad lines or
// as many as fit.
TEST(SettingsFileTest, BadLinesAreEachNamedAndTheFileIsParsedAFewTimesAtMost) {
    TemporaryFolder folder;
    const fs::path file = folder.path / "settings.toml";
    // A bare "x" has no equals sign and no value, so each of these lines is a syntax error of two
    // bytes.
    const auto badLines = [](std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) {
            text += "x\n";
        }
        return text;
    };
    std::string between;
    std::size_t badBetween = 0;
    std::istringstream good(SettingsFile::text(changedSettings()));
    for (std::string line; std::getline(good, line); ++badBetween) {
        between += line + "\nx = = 1\n";
    }
    struct Case {
        const char* what;
        std::string text;
        std::size_t bad;
        // The line of the first bad one, and of every other after it.
        std::size_t first;
        std::size_t every;
        Settings read;
    };
    // Each bad line takes two bytes, so this many of them stay just under maxBytes.
    const std::size_t mostBadLines = (SettingsFile::maxBytes - 1) / 2;
    const Case cases[] = {
        {"a few bad lines", badLines(100), 100, 1, 1, Settings()},
        {"as many as the largest file read holds", badLines(mostBadLines), mostBadLines, 1, 1,
         Settings()},
        {"between good ones", between, badBetween, 2, 2, changedSettings()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(file, c.text);
        const SettingsFile::Reading reading = SettingsFile::read(file);
        // Fatal, because the loop below indexes the problems up to c.bad.
        ASSERT_EQ(reading.problems.size(), c.bad);
        for (std::size_t i = 0; i < c.bad; ++i) {
            const std::string named =
                file.string() + ":" + std::to_string(c.first + i * c.every) + ": x: ";
            // Fatal as well, so a wrong line number is reported once and not for thousands of
            // lines.
            ASSERT_EQ(reading.problems[i].rfind(named, 0), 0u) << reading.problems[i];
        }
        EXPECT_NE(reading.problems.back().find("the line is left out"), std::string::npos);
        EXPECT_TRUE(reading.settings == c.read);
        // Parsed again after each bad line, the file would be handed over
        // as many times as it has bad lines.
        EXPECT_LE(reading.parsedBytes, 8 * c.text.size());
    }
}

// Bindings in the file have to obey the rules the screen applies to a pressed key. A refused one
// takes its default, which can itself clash with another line, so the refusals may run on from one
// key to the next.
TEST(SettingsFileTest, KeysTheSettingsScreenWouldRefuseTakeTheirDefaults) {
    using Key = sf::Keyboard::Key;
    const auto up = static_cast<std::size_t>(KeyAction::up);
    const auto left = static_cast<std::size_t>(KeyAction::left);
    const auto down = static_cast<std::size_t>(KeyAction::down);
    const auto throwing = static_cast<std::size_t>(KeyAction::throwing);
    const auto dash = static_cast<std::size_t>(KeyAction::dash);
    struct Case {
        const char* what;
        const char* text;
        // Compared as a whole, so the order counts. It is the order in which the keys are refused,
        // which need not be that of the lines.
        std::vector<std::string> problems;
        // Changes to the default keys, as read.
        std::function<void(std::array<KeyBindings, 2>&)> keys;
    };
    const Case cases[] = {
        {"the other player's key",
         "[keys.player1]\nup = \"Up\"\n",
         {"settings.toml:2: keys.player1.up: Up is player 2's key; the default \"W\" is used"},
         [](auto&) {}},
        {"a key the game keeps",
         "[keys.player2]\nleft = \"N\"\ndash = \"Escape\"\n",
         {"settings.toml:3: keys.player2.dash: Escape is kept for the game itself; the default "
          "\"RShift\" is used"},
         [=](auto& keys) { keys[1][left] = Key::N; }},
        {"one of the player's own keys",
         "[keys.player1]\nleft = \"W\"\n",
         {"settings.toml:2: keys.player1.left: W is already one of player 1's keys; the default "
          "\"A\" is used"},
         [](auto&) {}},
        {"both players on one key: the later line is refused",
         "[keys.player1]\nthrow = \"X\"\n[keys.player2]\nthrow = \"X\"\n",
         {"settings.toml:4: keys.player2.throw: X is player 1's key; the default \"RControl\" "
          "is used"},
         [=](auto& keys) { keys[0][throwing] = Key::X; }},
        {"a default put back clashing with an earlier line",
         "[keys.player1]\nup = \"D\"\nright = \"Up\"\n",
         {"settings.toml:3: keys.player1.right: Up is player 2's key; the default \"D\" is used",
          "settings.toml:2: keys.player1.up: D is already one of player 1's keys; the default "
          "\"W\" is used"},
         [](auto&) {}},
        {"a default put back clashing with a later line",
         "[keys.player1]\nup = \"Up\"\nleft = \"W\"\n",
         {"settings.toml:2: keys.player1.up: Up is player 2's key; the default \"W\" is used",
          "settings.toml:3: keys.player1.left: W is already one of player 1's keys; the default "
          "\"A\" is used"},
         [](auto&) {}},
        {"keys swapped",
         "[keys.player1]\nup = \"S\"\ndown = \"W\"\ndash = \"None\"\n",
         {},
         [=](auto& keys) {
             // Each key is the other action's default. The swap is allowed only if clashes are
             // judged on all the lines read together, not on one line against the defaults.
             keys[0][up] = Key::S;
             keys[0][down] = Key::W;
             // "None" in the file is read as Unknown: the action has no key.
             keys[0][dash] = Key::Unknown;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsFile::Reading reading = SettingsFile::parse(c.text, "settings.toml");
        EXPECT_EQ(reading.problems, c.problems);
        Settings expected;
        // Begins with the default keys and puts in just those the case expects to be accepted.
        c.keys(expected.keys);
        EXPECT_TRUE(reading.settings == expected);
        // Holds the result against the screen's own check, so the reader and the screen cannot
        // drift apart in what they accept. An action without a key has nothing to check.
        for (int player = 0; player < 2; ++player) {
            for (int action = 0; action < keyActionCount; ++action) {
                const Key key =
                    reading.settings
                        .keys[static_cast<std::size_t>(player)][static_cast<std::size_t>(action)];
                if (key != Key::Unknown) {
                    EXPECT_EQ(KeyboardLayout::refusal(reading.settings.keys, player,
                                                      static_cast<KeyAction>(action), key),
                              "")
                        << "what is read the screen would take";
                }
            }
        }
    }
}

TEST(SettingsFileTest, ABinaryFileGivesOneMessageAndTheDefaults) {
    const char raw[] = "music_volume = 30\n\x89PNG\r\n\x1a\n\0\0\0";
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The 1 taken off is the terminator that the compiler adds.
    const std::string text(raw, sizeof raw - 1);
    const SettingsFile::Reading reading = SettingsFile::parse(text, "settings.toml");
    ASSERT_EQ(reading.problems.size(), 1u);
    EXPECT_EQ(reading.problems[0].rfind("settings.toml:3: ", 0), 0u) << reading.problems[0];
    EXPECT_NE(reading.problems[0].find("not a text file"), std::string::npos);
    // The valid first line is not used either: the music volume stays at its default and does not
    // become 30.
    EXPECT_TRUE(reading.settings == Settings());
}

// XDG_CONFIG_HOME counts only when it holds an absolute path. Empty or relative, it is passed over
// for .config under HOME, and with neither variable the result is an empty path.
TEST(SettingsFileTest, TheSettingsFolderFollowsTheBaseDirectoryVariables) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string folder;
    };
    const Case cases[] = {
        {{{"XDG_CONFIG_HOME", "/cfg"}, {"HOME", "/home/a"}}, "/cfg/vesperkin"},
        {{{"HOME", "/home/a"}}, "/home/a/.config/vesperkin"},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/a"}}, "/home/a/.config/vesperkin"},
        {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/a"}}, "/home/a/.config/vesperkin"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Stands in for getenv, with a null pointer for a variable that is not set, so the real
        // environment plays no part. The returned pointer leads into the case's own map, which
        // outlives the call.
        const auto environment = [&c](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        };
        EXPECT_EQ(ConfigFolder::locate(environment), fs::path(c.folder)) << c.folder;
    }
    const auto xdg = [](const char* name) -> const char* {
        return std::string(name) == "XDG_CONFIG_HOME" ? "/cfg" : nullptr;
    };
    EXPECT_EQ(ConfigFolder::settingsFile(xdg), fs::path("/cfg/vesperkin/settings.toml"));
}

class CurrentSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records what CurrentSettings hands on and how often, in place of a game that would act
        // on it.
        settings.apply = [this](const Settings& values) {
            applied = values;
            ++applications;
        };
    }

    // Must be declared before file, whose initial value is built from folder.path: members are
    // initialised in the order of declaration.
    TemporaryFolder folder;
    fs::path file = folder.path / "vesperkin" / "settings.toml";
    CurrentSettings settings;
    Settings applied;
    int applications = 0;
    std::ostringstream messages;
};

TEST_F(CurrentSettingsTest, ABrokenFileIsKeptBesideItAndWrittenAnewWithWhatWasRead) {
    std::string text = SettingsFile::text(changedSettings());
    // 18 is the length of "effects_volume = 0". The new value has the wrong type, so this one key
    // is refused and the rest of the file still counts.
    text.replace(text.find("effects_volume = 0"), 18, "effects_volume = true");
    writeFile(file, text);

    // Loading does three things here: it reports the problem, copies the file to a name ending in
    // ".broken", and writes the file again from what could be read.
    settings.load(file, messages);

    EXPECT_NE(messages.str().find(file.string() + ":"), std::string::npos) << messages.str();
    EXPECT_NE(messages.str().find("effects_volume"), std::string::npos) << messages.str();
    // The copy must hold the player's text byte for byte, the bad line included, since the file
    // itself is overwritten.
    EXPECT_EQ(contentOf(file.string() + ".broken"), text);
    Settings expected = changedSettings();
    expected.effectsVolume = Settings().effectsVolume;
    EXPECT_TRUE(settings.values() == expected);
    const SettingsFile::Reading again = SettingsFile::read(file);
    EXPECT_TRUE(again.problems.empty());
    EXPECT_TRUE(again.settings == expected);
}

TEST_F(CurrentSettingsTest, AChangeIsAppliedAndSavedWhole) {
    settings.load(file, messages);
    settings.change(changedSettings());
    // One call in all: the change makes it, the load before it does not.
    EXPECT_EQ(applications, 1);
    EXPECT_TRUE(applied == changedSettings());
    EXPECT_TRUE(SettingsFile::read(file).settings == changedSettings());
    EXPECT_EQ(messages.str(), "");
}

TEST_F(CurrentSettingsTest, AnUnwritableFolderIsReportedOnceAndTheSettingsLastInMemory) {
    // Under a plain file no folder can ever be made, whoever runs the test.
    writeFile(folder.path / "plain", "not a folder");
    const fs::path impossible = folder.path / "plain" / "x" / "vesperkin" / "settings.toml";
    // The path leads through a plain file, so every attempt to save below it has to fail.
    settings.load(impossible, messages);

    Settings louder;
    louder.musicVolume = 100;
    settings.change(louder);
    Settings quieter = louder;
    quieter.effectsVolume = 10;
    // A second change, whose save fails as well, is needed to show that the message is not
    // repeated.
    settings.change(quieter);

    EXPECT_TRUE(settings.values() == quieter);
    EXPECT_TRUE(applied == quieter);
    const std::string said = messages.str();
    EXPECT_NE(said.find("settings not saved"), std::string::npos) << said;
    // The first and the last place found are the same, so the words occur once. The count of line
    // breaks below also rules out other messages.
    EXPECT_EQ(said.find("settings not saved"), said.rfind("settings not saved")) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(CurrentSettingsTest, TheCommandLineWinsForTheRunAndTheFileKeepsItsOwn) {
    Settings stored;
    stored.fullScreen = true;
    stored.musicVolume = 40;
    ASSERT_EQ(SettingsFile::write(file, stored), "");
    settings.load(file, messages);
    // Changes the value for this run only; the stored true has to survive the saves that follow.
    settings.overrideFullScreen(false);
    EXPECT_FALSE(settings.values().fullScreen);
    EXPECT_EQ(settings.values().musicVolume, 40);

    // Taken from the current values, so it carries the overridden false. The change to the music
    // volume must not write that false to the file as if the player had chosen it.
    Settings next = settings.values();
    next.musicVolume = 60;
    settings.change(next);
    EXPECT_FALSE(applied.fullScreen);
    const Settings saved = SettingsFile::read(file).settings;
    EXPECT_TRUE(saved.fullScreen) << "only the run is windowed";
    EXPECT_EQ(saved.musicVolume, 60);

    // Chosen on the settings screen, it is the player's own again.
    next.fullScreen = true;
    // The true differs from the run's false, so it counts as a choice and ends the override. Only
    // then can the false that follows be saved as the player's own.
    settings.change(next);
    next.fullScreen = false;
    settings.change(next);
    EXPECT_FALSE(SettingsFile::read(file).settings.fullScreen);
}

// If the file's bytes could not be read, or could not be copied aside, saving would destroy the
// only copy. Changes then last for the run, and the file stays as it was.
TEST_F(CurrentSettingsTest, AFileThatCannotBeReadOrKeptIsNeverWrittenOver) {
    struct Case {
        const char* what;
        std::string text;
        // Whether the reading, as the game makes it, could not have the file's bytes.
        bool unreadable;
        std::string said;
    };
    const Case cases[] = {
        // As a file of another user's without permission reads, whoever runs the test.
        {"cannot be read", "music_volume = 30\n", true, "cannot be read (Permission denied)"},
        {"cannot be kept", "music_volume = 30\neffects_volume = true\n", false,
         "cannot be kept as " + file.string() + ".broken"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases use the same path, so what the first one left has to go before the second is
        // set up.
        fs::remove_all(file.parent_path());
        writeFile(file, c.text);
        if (!c.unreadable) {
            // A folder holding a file cannot be copied over.
            writeFile(file.string() + ".broken/inside", "");
        }
        // The reading is made here and passed to load, which lets the first case pretend that
        // permission was denied. Real permissions would not do, as an administrator can read the
        // file regardless.
        SettingsFile::Reading reading = SettingsFile::parse(c.text, file.string());
        if (c.unreadable) {
            reading = {};
            reading.problems = {file.string() +
                                ": cannot be read (Permission denied); every setting takes its "
                                "default"};
            reading.unreadable = true;
        }
        // The stream is shared by the cases, so the messages of the one before are dropped.
        messages.str("");

        settings.load(file, reading, messages);
        Settings louder = settings.values();
        louder.effectsVolume = 10;
        settings.change(louder);

        // Checked after a change, the moment at which a save would have replaced the text.
        EXPECT_EQ(contentOf(file), c.text);
        EXPECT_TRUE(settings.values() == louder) << "the run has its change";
        const std::string said = messages.str();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_NE(said.find(file.string() + ": left as it is"), std::string::npos) << said;
        // The player has been told that the file is left alone; a failed save on top of that would
        // be misleading.
        EXPECT_EQ(said.find("settings not saved"), std::string::npos) << said;
        EXPECT_EQ(fs::is_directory(file.string() + ".broken"), !c.unreadable)
            << "what cannot be read is not copied either";
    }
}

TEST_F(CurrentSettingsTest, WithoutAFolderForSettingsTheGameSaysSoOnceAndSavesNothing) {
    // No HOME and no XDG_CONFIG_HOME: no folder, and none under the working folder.
    const fs::path file = ConfigFolder::settingsFile([](const char*) { return nullptr; });
    ASSERT_TRUE(file.empty());
    const fs::path previous = fs::current_path();
    // Saving to an empty or relative path would land in the working folder. Moving that into the
    // temporary folder makes such a stray file show up in the last check.
    fs::current_path(folder.path);

    settings.load(file, messages);
    Settings louder;
    louder.musicVolume = 100;
    settings.change(louder);
    settings.change(changedSettings());
    // Put back before the checks and before the temporary folder is removed, so later tests do not
    // run in a folder that is gone.
    fs::current_path(previous);

    EXPECT_TRUE(settings.values() == changedSettings());
    // The whole text is compared, so the load and the two changes together may say this just once.
    EXPECT_EQ(messages.str(), std::string("settings are not kept: ") + ConfigFolder::noFolder +
                                  "; the game plays with the defaults\n");
    EXPECT_TRUE(fs::is_empty(folder.path)) << "nothing written in the working folder";
}
