/*
 * Checks what GameAssembly wires together: the registered menu with its computer opponents, and
 * the path of a settings problem to the screen. On that path the loader's report is copied while
 * it is written, settingsNotice shortens the copy to one line, and makeApplication hands that line
 * to the menu, which shows it in a text box. StateManager and CurrentSettings are reached through
 * instance(), so the tests work on shared objects and not on copies of their own.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/CopyingStream.hpp"
#include "app/GameAssembly.hpp"
#include "core/InputDevice.hpp"
#include "core/StateManager.hpp"
#include "match/ComputerLevel.hpp"
#include "screens/MenuState.hpp"
#include "settings/CurrentSettings.hpp"
#include "support/ScratchFolder.hpp"
#include "support/TestWorld.hpp"
#include "ui/TextBox.hpp"

// The menu's "Opponent" reaches the game's own computer: every level it
// steps through is one the computer knows, and what it seats yields the
// slot to a person.
TEST(GameAssemblyTest, TheMenuSeatsTheGamesComputerAtEachOfItsLevels) {
    TestWorld world;
    StateManager& states = StateManager::instance();
    // Has to come before getState, which looks the menu up among the registered screens.
    GameAssembly::registerScreens(states);
    auto* menu = dynamic_cast<MenuState*>(states.getState("menu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->makeComputer);

    std::vector<std::string> known;
    for (const ComputerLevel& level : ComputerLevel::all()) {
        known.push_back(level.name);
    }
    // Comparing the vectors checks the order as well as the names, so the menu must step through
    // the levels as ComputerLevel::all() lists them.
    EXPECT_EQ(menu->computerLevels, known);
    for (const std::string& level : menu->computerLevels) {
        const auto computer = menu->makeComputer(level);
        EXPECT_EQ(computer->name(), "computer (" + level + ")");
        EXPECT_TRUE(computer->yieldsSlot());
        EXPECT_TRUE(computer->connected());
    }
}

namespace {

// The name becomes the test's suffix, so it must be unique and made of letters and digits. An
// empty notice means there is nothing to tell.
struct NoticeCase {
    const char* name;
    const char* report;
    const char* notice;
};

// GoogleTest finds this through the namespace of NoticeCase, so it has to stay beside the struct;
// without it a failure would print the raw bytes.
void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(SettingsNoticeTest, TheLoadersReportBecomesOneLine) {
    EXPECT_EQ(GameAssembly::settingsNotice(GetParam().report, "/home/r/.config/vesperkin/s.toml"),
              GetParam().notice);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, SettingsNoticeTest,
    ::testing::Values(
        NoticeCase{"Nothing", "", ""},
        NoticeCase{"OneLine",
                   "/home/r/.config/vesperkin/s.toml:3: music_volume: should be 0 to 100\n"
                   "/home/r/.config/vesperkin/s.toml: kept as "
                   "/home/r/.config/vesperkin/s.toml.broken; the settings read are written anew\n",
                   "s.toml line 3: music_volume: should be 0 to 100; kept the rest; the old file "
                   "is s.toml.broken"},
        NoticeCase{"Several",
                   "/home/r/.config/vesperkin/s.toml:3: a: wrong\n"
                   "/home/r/.config/vesperkin/s.toml:7: b: wrong\n"
                   "/home/r/.config/vesperkin/s.toml:9: c: wrong\n"
                   "/home/r/.config/vesperkin/s.toml: kept as x; the settings read are written "
                   "anew\n",
                   "s.toml line 3: a: wrong (and 2 more); kept the rest; the old file is "
                   "s.toml.broken"},
        NoticeCase{"WholeFile",
                   "/home/r/.config/vesperkin/s.toml: not a settings file\n"
                   "/home/r/.config/vesperkin/s.toml: kept as x; the settings read are written "
                   "anew\n",
                   "s.toml: not a settings file; kept the rest; the old file is s.toml.broken"},
        NoticeCase{"NotKept",
                   "/home/r/.config/vesperkin/s.toml:2: a: wrong\n"
                   "/home/r/.config/vesperkin/s.toml: cannot be kept as x (Permission denied)\n",
                   "s.toml line 2: a: wrong; kept the rest"},
        NoticeCase{"OnlyASaveFailure",
                   "settings not saved: disk full; they last until the game ends\n", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A settings file with a bad line: the menu says so on its first visit, from
// what the loader reported.
TEST(GameAssemblyTest, TheMenuTellsOfTheSettingsFilesProblems) {
    TestWorld world;
    ScratchFolder folder("settings-notice");
    const std::string file =
        folder.write("settings.toml", "music_volume = 80\neffects_volume = \"loud\"\n");
    std::ostringstream errors;
    // Text written to report must reach errors unchanged and also stay in copy(), from which the
    // notice is made.
    CopyingStream report(errors);
    CurrentSettings::instance().load(file, report);
    ASSERT_NE(errors.str(), "") << "passed on as before";
    EXPECT_EQ(report.copy(), errors.str());
    const std::string notice = GameAssembly::settingsNotice(report.copy(), file);
    // rfind from position 0 can only match at the start, so a result of 0 means the notice begins
    // with this text. The loader's own wording after it is left open.
    EXPECT_EQ(notice.rfind("settings.toml line 2: effects_volume: ", 0), 0u) << notice;
    EXPECT_NE(notice.find("; kept the rest; the old file is settings.toml.broken"),
              std::string::npos)
        << notice;

    // The notice goes in when the application is made, before init and the first switch to the
    // menu.
    auto application =
        GameAssembly::makeApplication([] { return TestWorld::makeWindow(); }, {}, notice);
    application->init();
    StateManager& states = StateManager::instance();
    states.switchState("menu");
    auto* menu = dynamic_cast<MenuState*>(states.current);
    ASSERT_NE(menu, nullptr);
    auto caption = menu->gui.get<ui::TextBox>("notice");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getText(), notice);
    EXPECT_TRUE(caption->isVisible());
    // Inside the picture, however long the line, and still readable.
    EXPECT_GE(caption->getPosition().x, 0.f);
    EXPECT_LE(caption->getPosition().x + caption->getSize().x, 1920.f);
    // Text may shrink to fit a long line, but not below 18.
    EXPECT_GE(caption->getTextSize(), 18u);
    application->shutdown();
}
