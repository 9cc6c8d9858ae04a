#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/InputManager.hpp"
#include "screens/EndState.hpp"
#include "screens/MenuState.hpp"
#include "screens/ScreenTest.hpp"
#include "ui/TextBox.hpp"

namespace {

const sf::Color highlight(205, 8, 41, 255);

// A press that left the screen before is still held as the next one opens:
// it does nothing there, however long it is held, and the same press made
// anew acts in its first frame.
struct HeldCase {
    const char* name;
    const char* screen;
    // Run before the screen is entered.
    std::function<void(MenuState&)> prepare;
    // "key" or "pad": what is held, then pressed again.
    const char* device;
    sf::Keyboard::Key key;
    PadButton button;
    const char* leadsTo;
};

void PrintTo(const HeldCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldPressTest : public ScreenTest, public ::testing::WithParamInterface<HeldCase> {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        states().states["game"] = std::make_unique<ScriptedState>("game", log);
    }

    MenuState& menu() { return screenAs<MenuState>("menu"); }
    void hold(bool down) {
        const HeldCase& c = GetParam();
        if (std::string(c.device) == "pad") {
            world.pads.setButton(0, c.button, down);
        } else if (down) {
            pressKey(c.key);
        } else {
            releaseKey(c.key);
        }
    }
};

TEST_P(HeldPressTest, HeldFromTheScreenBeforeDoesNothingPressedAnewActsAtOnce) {
    const HeldCase& c = GetParam();
    world.pads.connect(0, xbox);
    world.pads.connect(1, playstation);
    InputManager::instance().bindPads();
    enterElsewhere();
    frame();
    c.prepare(menu());
    hold(true);
    frame();
    enter(c.screen);
    // The winner screen lets a moment pass before it takes any choice.
    wait(sf::seconds(EndState::settleSeconds + 1.f));
    ASSERT_TRUE(showing(c.screen)) << "still held";
    ASSERT_TRUE(app->window->isOpen());

    hold(false);
    frame();
    ASSERT_TRUE(showing(c.screen));
    hold(true);
    frame();
    EXPECT_TRUE(showing(c.leadsTo));
}

void noChange(MenuState&) {}
void onSettings(MenuState& menu) {
    menu.selection = MenuState::settingsEntry;
}

constexpr sf::Keyboard::Key noKey = sf::Keyboard::Unknown;
constexpr PadButton padA = PadButton::South;
constexpr PadButton padB = PadButton::East;

INSTANTIATE_TEST_SUITE_P(
    Screens, HeldPressTest,
    ::testing::Values(
        HeldCase{"MenuEnter", "menu", onSettings, "key", sf::Keyboard::Enter, padA, "settings"},
        HeldCase{"MenuPadA", "menu", onSettings, "pad", noKey, padA, "settings"},
        HeldCase{"MenuPlayPadA", "menu", noChange, "pad", noKey, padA, "game"},
        HeldCase{"InfoEnter", "info", noChange, "key", sf::Keyboard::Enter, padA, "menu"},
        HeldCase{"InfoPadA", "info", noChange, "pad", noKey, padA, "menu"},
        HeldCase{"SettingsBackspace", "settings", noChange, "key", sf::Keyboard::BackSpace, padA,
                 "menu"},
        HeldCase{"SettingsPadB", "settings", noChange, "pad", noKey, padB, "menu"},
        HeldCase{"WinnerEnter", "end", noChange, "key", sf::Keyboard::Enter, padA, "game"},
        HeldCase{"WinnerPadB", "end", noChange, "pad", noKey, padB, "menu"}),
    [](const auto& info) { return std::string(info.param.name); });

class ReturnTest : public ScreenTest {
protected:
    MenuState& menu() { return screenAs<MenuState>("menu"); }
    bool highlighted(const std::string& name) {
        auto box = menu().gui.get<ui::TextBox>(name);
        return box != nullptr && box->getTextColor() == highlight;
    }
};

// Back from the settings on their entry, the arrow keys move at once and the
// highlight shows every step: Enter opens what it shows.
TEST_F(ReturnTest, TheHighlightIsTheEntryAConfirmActsOn) {
    enterElsewhere();
    frame();
    menu().selection = MenuState::settingsEntry;
    enter("settings");
    frame();
    tapKey(sf::Keyboard::BackSpace);
    ASSERT_TRUE(showing("menu"));
    EXPECT_TRUE(highlighted("settings"));
    EXPECT_FALSE(highlighted("play"));

    const char* const upwards[] = {"info", "replays", "online", "opponent", "play", "exit"};
    for (const char* entry : upwards) {
        tapKey(sf::Keyboard::Up);
        EXPECT_TRUE(highlighted(entry)) << entry;
        EXPECT_FALSE(highlighted("settings")) << entry;
    }
    tapKey(sf::Keyboard::Up);
    ASSERT_TRUE(highlighted("settings"));
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(showing("settings"));
}

}  // namespace
