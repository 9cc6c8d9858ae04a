/*
 * Drives the real application into its menu and through the question that stands between Escape
 * and quitting. The fixture connects a pad, enters the menu and gives helpers that send keys, pad
 * buttons and clicks, with frames run after each press and release. Some tests read the widgets in
 * the menu's gui for wording, place and drawing order. The parameterised one gives a single answer
 * per case, then checks whether the window closed or the menu took over again with its selection
 * kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/InputManager.hpp"
#include "screens/MenuState.hpp"
#include "screens/QuitQuestion.hpp"
#include "screens/ScreenTest.hpp"
#include "ui/ControlGlyph.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

namespace {

class QuitQuestionTest : public ScreenTest {
protected:
    // The base creates the application, so it has to run before the menu is entered. The pad is
    // connected ahead of the first frame, and its A and B are what the hint names later.
    void SetUp() override {
        ScreenTest::SetUp();
        world.pads.connect(0, xbox);
        enter("menu");
        frame();
    }

    MenuState& menu() { return screenAs<MenuState>("menu"); }
    bool asking() { return menu().quitQuestion().isOpen(); }
    // False for a missing widget as well as for a hidden one; tests that need to tell these apart
    // ask the gui themselves.
    bool visible(const std::string& name) {
        auto widget = menu().gui.get<ui::Widget>(name);
        return widget != nullptr && widget->isVisible();
    }
    // A box at (100, 40) of size (80, 20) gives (140, 50). An entry outside the choices makes at()
    // throw instead of reading past the end.
    sf::Vector2f entryMiddle(int entry) {
        const auto& box =
            menu().quitQuestion().choices().entries().at(static_cast<std::size_t>(entry));
        return box->getPosition() + box->getSize() / 2.f;
    }

public:
    // Public, unlike the helpers of ScreenTest, because the answer cases call these from lambdas
    // that are not members of the fixture.
    void tap(sf::Keyboard::Key key) { tapKey(key); }
    // Held for one frame and let go for another, as tapKey does with a key.
    void tapPad(PadButton button) {
        world.pads.setButton(0, button, true);
        frame();
        world.pads.setButton(0, button, false);
        frame();
    }
    void clickOn(int entry) { click(entryMiddle(entry)); }
};

TEST_F(QuitQuestionTest, EscapeOnTheMenuAsksInsteadOfQuitting) {
    EXPECT_FALSE(asking());
    EXPECT_FALSE(visible("quitTitle"));

    tapKey(sf::Keyboard::Escape);

    EXPECT_TRUE(app->window->isOpen());
    EXPECT_TRUE(asking());
    auto title = menu().gui.get<ui::Label>("quitTitle");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), "Quit Vesperkin?");
    EXPECT_TRUE(visible("quitTitle"));
    EXPECT_TRUE(visible("quitShade"));
    auto hint = menu().gui.get<ui::Label>("quitHint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(ui::ControlGlyph::plain(hint->getText()), "Enter or A quits; Escape or B stays");
    // Drawn last, over the menu.
    EXPECT_EQ(menu().gui.names().back(), "quitHint");
}

// The question opens over other menus: a solid panel behind all of its words keeps theirs
// from running through it, and it follows the hint when the seated pads change its words.
TEST_F(QuitQuestionTest, ItsWordsStandOnASolidPanelThatHidesTheMenuBelow) {
    tapKey(sf::Keyboard::Escape);
    ASSERT_TRUE(asking());
    auto panel = menu().gui.get<ui::TextBox>("quitPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getBackgroundColor().a, 255);
    const sf::FloatRect area(panel->getPosition(), panel->getSize());
    std::vector<std::string> words = {"quitTitle", "quitHint"};
    // Counted from the question itself, so a further choice is checked without a change here.
    for (std::size_t entry = 0; entry < menu().quitQuestion().choices().entries().size(); ++entry) {
        words.push_back("quitEntry" + std::to_string(entry));
    }
    for (const std::string& name : words) {
        auto widget = menu().gui.get<ui::Widget>(name);
        ASSERT_NE(widget, nullptr) << name;
        const sf::Vector2f topLeft = widget->getPosition();
        const sf::Vector2f bottomRight = topLeft + widget->getFullSize();
        // FloatRect::contains leaves out the right and bottom edges, so a word ending exactly on
        // the panel's edge fails too.
        EXPECT_TRUE(area.contains(topLeft) && area.contains(bottomRight)) << name;
    }
    // The menu's own entries lie under it, and it is drawn over them and under its words.
    auto play = menu().gui.get<ui::Widget>("play");
    ASSERT_NE(play, nullptr);
    // Without this overlap the panel would have nothing to hide and the order below would prove
    // little.
    EXPECT_TRUE(area.intersects({play->getPosition(), play->getFullSize()}));
    const std::vector<std::string> order = menu().gui.names();
    // A name not in the list yields the list's length, so a missing left-hand name fails the
    // comparison; the panel and title on the right were found above.
    const auto at = [&order](const std::string& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_LT(at("play"), at("quitPanel"));
    EXPECT_LT(at("quitShade"), at("quitPanel"));
    EXPECT_LT(at("quitPanel"), at("quitTitle"));

    tapKey(sf::Keyboard::Escape);
    EXPECT_FALSE(panel->isVisible());
}

struct AnswerCase {
    const char* name;
    // Gets the running fixture, with the question already open.
    std::function<void(QuitQuestionTest&)> answer;
    bool quits;
};

void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

// The base is already a GoogleTest fixture, so only the parameter interface is added to it.
class QuitAnswerTest : public QuitQuestionTest, public ::testing::WithParamInterface<AnswerCase> {};

// What the question takes; once it stays, the menu answers again, with the
// entry it showed before.
TEST_P(QuitAnswerTest, QuitsOrStays) {
    // Set before the question opens, so that Enter at the end reaches the settings only if the
    // selection survived the question.
    menu().selection = MenuState::settingsEntry;
    tapKey(sf::Keyboard::Escape);
    ASSERT_TRUE(asking());

    GetParam().answer(*this);

    EXPECT_EQ(app->window->isOpen(), !GetParam().quits);
    // Once the window is closed there is no menu left to check.
    if (GetParam().quits) {
        return;
    }
    EXPECT_FALSE(asking());
    EXPECT_FALSE(visible("quitTitle"));
    EXPECT_TRUE(showing("menu")) << "the answer acts on no entry of the menu";
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(showing("settings"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuitAnswerTest,
    ::testing::Values(
        AnswerCase{"Enter", [](QuitQuestionTest& t) { t.tap(sf::Keyboard::Enter); }, true},
        AnswerCase{"PadA", [](QuitQuestionTest& t) { t.tapPad(PadButton::South); }, true},
        AnswerCase{"ClickOnQuit", [](QuitQuestionTest& t) { t.clickOn(0); }, true},
        AnswerCase{"EscapeAgain", [](QuitQuestionTest& t) { t.tap(sf::Keyboard::Escape); }, false},
        AnswerCase{"Backspace", [](QuitQuestionTest& t) { t.tap(sf::Keyboard::BackSpace); }, false},
        AnswerCase{"PadB", [](QuitQuestionTest& t) { t.tapPad(PadButton::East); }, false},
        AnswerCase{"ClickOnStay", [](QuitQuestionTest& t) { t.clickOn(1); }, false},
        AnswerCase{"DownThenEnter",
                   [](QuitQuestionTest& t) {
                       // The question opens on quitting, so Enter alone would quit; one step down
                       // makes the same key stay.
                       t.tap(sf::Keyboard::Down);
                       t.tap(sf::Keyboard::Enter);
                   },
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

// While it asks, the arrow keys move in the question only, and the menu's
// seats and entries wait.
TEST_F(QuitQuestionTest, WhileAskingTheMenuBehindTakesNothing) {
    tapKey(sf::Keyboard::Escape);
    ASSERT_TRUE(asking());
    const int selection = menu().selection;
    tapKey(sf::Keyboard::Down);
    EXPECT_EQ(menu().selection, selection);
    // Right Ctrl is the confirm key with which an arrow-keys player joins; the pad has the first
    // seat, so such a player would appear in slot 1.
    tapKey(sf::Keyboard::RControl);
    EXPECT_FALSE(InputManager::instance().slot(1).ready()) << "nobody joins behind the question";
    EXPECT_TRUE(asking());
}

}  // namespace
