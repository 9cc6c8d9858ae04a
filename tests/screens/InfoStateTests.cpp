/*
 * Opens the info screen inside a running application and checks the picture, the lines of text,
 * the controls table and the match length it shows, then which presses leave it. Tests go through
 * open(), which passes by another screen first, and then read labels and boxes by name from the
 * screen's gui. Input changes between frames and takes effect when frame() or wait() runs, after
 * which showing() tells which screen is up. Devices, settings and scene objects live in singletons
 * that the screen and the tests share.
 */
#include <gtest/gtest.h>

#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "screens/ControlsTable.hpp"
#include "screens/InfoState.hpp"
#include "screens/ScreenTest.hpp"
#include "settings/CurrentSettings.hpp"
#include "ui/ControlGlyph.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

namespace {

class InfoStateTest : public ScreenTest {
protected:
    InfoState& info() { return screenAs<InfoState>("info"); }

    // Opened from the menu, as in a run.
    void open() {
        // The frame on the other screen matters: a key or button put down before open() is already
        // held there, so it reaches the info screen as an old press.
        enterElsewhere();
        frame();
        enter("info");
    }
};

TEST_F(InfoStateTest, ShowsThePictureAtTheTopLeft) {
    open();
    frame();

    GameObject* picture = GameObjectManager::instance().find("infoscreen");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPosition(), sf::Vector2f(0, 0));
    EXPECT_EQ(picture->getScale(), sf::Vector2f(1, 1));
    auto* sprite = picture->getComponent<SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->filename, "info.png");
    EXPECT_EQ(sprite->layer, 0);
    // Under the picture: how to go back, and words for players (how to join,
    // what the pentagram does), not for whoever sets up the pads.
    auto back = info().gui.get<ui::Label>("back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getText(), "Press Enter, Space or a click to go back");
    auto join = info().gui.get<ui::Label>("join");
    ASSERT_NE(join, nullptr);
    auto scoring = info().gui.get<ui::Label>("scoring");
    ASSERT_NE(scoring, nullptr);
    // The two labels are joined so that a phrase counts wherever it stands; the test does not fix
    // which label carries which words.
    const std::string lines = join->getText() + " " + scoring->getText();
    // The trick of scoring: let the bats swarm, then throw one knife through them.
    for (const char* words :
         {"join with Enter or a click", "computer", "Bats gather around whoever stands near",
          "one knife carries every bat it strikes", "into the Bird Wall",
          "triple after the pentagram"}) {
        EXPECT_NE(lines.find(words), std::string::npos) << words;
    }
    EXPECT_EQ(lines.find("gamecontrollerdb"), std::string::npos);
    // Across the picture in one line each, one below the other.
    float below = back->getPosition().y + back->getFullSize().y;
    // Starts at the bottom edge of "back" and moves down: each label's top must lie strictly
    // beyond the bottom of the one before, so touching labels fail too.
    for (const auto& line : {join, scoring}) {
        // A margin of 40 on both sides of a 1920 wide picture leaves 1840 for a line.
        EXPECT_LE(line->getFullSize().x, 1920.f - 2 * 40.f);
        EXPECT_GT(line->getPosition().y, below);
        below = line->getPosition().y + line->getFullSize().y;
    }
    // After the loop this is the bottom edge of the scoring line, which must still be on the 1080
    // high picture.
    EXPECT_LE(below, 1080.f);
}

TEST_F(InfoStateTest, SpaceHeldFromTheMenuIsIgnoredANewPressLeavesAtOnce) {
    world.pads.connect(0, xbox);
    world.pads.connect(1, playstation);
    pressKey(sf::Keyboard::Space);
    open();
    // Three seconds of frames with the key down show that time alone does not turn a held key into
    // a press.
    wait(sf::seconds(3));
    EXPECT_TRUE(showing("info")) << "Space still held from the menu does not count";

    releaseKey(sf::Keyboard::Space);
    // The release gets a frame of its own, so that letting go and pressing again do not both fall
    // between two frames.
    frame();
    pressKey(sf::Keyboard::Space);
    frame();
    EXPECT_TRUE(showing("menu"));
}

struct HeldButtonCase {
    unsigned int joystick;
    PadButton button;
    bool leaves;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it
// the case would print as raw bytes.
void PrintTo(const HeldButtonCase& c, std::ostream* os) {
    *os << "joystick " << c.joystick << " button " << static_cast<int>(c.button);
}

class InfoButtonTest : public InfoStateTest,
                       public ::testing::WithParamInterface<HeldButtonCase> {};

// A seated pad's A or B: held from the menu it does nothing; pressed anew,
// it leaves in that frame.
TEST_P(InfoButtonTest, ButtonHeldFromTheMenuDoesNothingANewPressLeavesAtOnce) {
    const HeldButtonCase& c = GetParam();
    world.pads.connect(0, playstation);
    world.pads.connect(1, xbox);
    // Comes after both pads are connected and before the button goes down, so the press belongs to
    // a bound pad from its start.
    InputManager::instance().bindPads();
    world.pads.setButton(c.joystick, c.button, true);
    open();

    wait(sf::seconds(3));
    // Has to stop the test here: if the held button had already left the screen, the last check
    // would pass for the rows that expect the menu.
    ASSERT_TRUE(showing("info"));
    world.pads.setButton(c.joystick, c.button, false);
    frame();
    world.pads.setButton(c.joystick, c.button, true);
    frame();

    // One comparison serves both kinds of row: South and East must reach the menu, West and North
    // must not.
    EXPECT_EQ(showing("menu"), c.leaves);
}

INSTANTIATE_TEST_SUITE_P(Buttons, InfoButtonTest,
                         ::testing::Values(HeldButtonCase{0, PadButton::South, true},
                                           HeldButtonCase{0, PadButton::East, true},
                                           HeldButtonCase{1, PadButton::South, true},
                                           HeldButtonCase{1, PadButton::East, true},
                                           HeldButtonCase{0, PadButton::West, false},
                                           HeldButtonCase{1, PadButton::North, false}));

class InfoConfirmTest : public InfoStateTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(InfoConfirmTest, AnyConfirmLeavesInTheFirstFrames) {
    open();
    frame();
    // The return value says whether this way counts as a confirm. A way that does not must leave
    // the info screen up, so the list may hold both kinds.
    const bool confirms = startConfirm(GetParam());
    frame();
    EXPECT_EQ(showing("menu"), confirms);
}

INSTANTIATE_TEST_SUITE_P(Ways, InfoConfirmTest, ::testing::ValuesIn(ScreenTest::confirmWays()));

TEST_F(InfoStateTest, ShowsTheControlsOfEveryKindOfPlayer) {
    open();
    frame();
    // Cells are strung together row by row with "|" after each, so one search checks neighbours
    // and their order. "dash|LT|L2|ZL|" matches only if the four cells follow one another.
    std::string shown;
    for (std::size_t row = 0; row < 8; ++row) {
        for (std::size_t column = 0; column < 4; ++column) {
            // The name is the prefix, the row and the column: row 3, column 1 is "controls31",
            // player 1's throw key in a later test.
            auto cell = info().gui.get<ui::Label>("controls" + std::to_string(row) +
                                                  std::to_string(column));
            ASSERT_NE(cell, nullptr) << row << " " << column;
            shown += cell->getText() + "|";
        }
    }
    for (const char* expected :
         {"|Xbox|PlayStation|Switch|", "walk|left stick|left stick|left stick|", "throw|RT|R2|ZR|",
          "dash|LT|L2|ZL|", "join, confirm|A|Cross|B|", "leave (menu)|View|Share|Minus|",
          "pause|Menu|Options|Plus|"}) {
        EXPECT_NE(shown.find(expected), std::string::npos) << expected;
    }
    // Joined with spaces, so that a phrase broken over two note lines is still found.
    std::string notes;
    for (std::size_t line = 0; line < ControlsTable::notes().size(); ++line) {
        auto note = info().gui.get<ui::Label>("controlsNote" + std::to_string(line));
        ASSERT_NE(note, nullptr);
        notes += note->getText() + " ";
    }
    EXPECT_NE(notes.find("I J K L or keypad 8 4 2 6"), std::string::npos);
    EXPECT_NE(notes.find("common keyboards report both players' keys held at once"),
              std::string::npos);
    // The table covers the picture's own pad-only list and stays inside its panel.
    auto panel = info().gui.get<ui::TextBox>("controlsPanel");
    ASSERT_NE(panel, nullptr);
    // Counting starts at 0, so the last note is size() - 1; the list needs at least one note for
    // that name to exist.
    const std::string lastNote = "controlsNote" + std::to_string(ControlsTable::notes().size() - 1);
    // Samples of the far edges: the last column in rows 0 and 4, and two notes. Their right and
    // bottom edges are held against the panel's.
    for (const std::string& name : {std::string("controls03"), std::string("controls43"),
                                    std::string("controlsNote1"), lastNote}) {
        auto label = info().gui.get<ui::Label>(name);
        EXPECT_LE(label->getPosition().x + label->getFullSize().x,
                  panel->getPosition().x + panel->getSize().x)
            << name;
        EXPECT_LE(label->getPosition().y + label->getFullSize().y,
                  panel->getPosition().y + panel->getSize().y)
            << name;
    }
}

// The picture's own last rule names 120 seconds: the length set is written over it.
TEST_F(InfoStateTest, ShowsTheMatchLengthAsSet) {
    for (const int seconds : Settings::matchLengths()) {
        SCOPED_TRACE(seconds);
        // Takes all the current values and changes one, so the other settings stay as they were.
        Settings next = CurrentSettings::instance().values();
        next.matchSeconds = seconds;
        CurrentSettings::instance().change(next);
        open();
        frame();
        auto line = info().gui.get<ui::Label>("length");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getText(), std::to_string(seconds) + " seconds. Most points wins.");
        auto cover = info().gui.get<ui::TextBox>("lengthCover");
        ASSERT_NE(cover, nullptr);
        // The top left corner must be on the cover and, below, the right edge must not pass the
        // cover's. A length of 120 would read "120 seconds. Most points wins."
        EXPECT_TRUE(cover->contains(line->getPosition()));
        EXPECT_LE(line->getPosition().x + line->getFullSize().x,
                  cover->getPosition().x + cover->getSize().x);
    }
}

// Keyboard player 1 throws with a key too, so the keyboard alone can play;
// the table says so.
TEST_F(InfoStateTest, TheTableNamesPlayerOnesThrowKey) {
    // Joined before open(), so that the player is seated by the time the screen shows its table.
    // The manager takes ownership of the device.
    InputManager::instance().join(std::make_unique<KeyboardDevice>(KeyboardLayout::withMouse()));
    open();
    frame();
    auto heading = info().gui.get<ui::Label>("controls01");
    auto throwing = info().gui.get<ui::Label>("controls31");
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(throwing, nullptr);
    // Compared after ControlGlyph::plain(), so the check is on the words and not on how the label
    // marks its glyphs.
    EXPECT_EQ(ui::ControlGlyph::plain(heading->getText()), "P1: keyboard and mouse");
    EXPECT_NE(ui::ControlGlyph::plain(throwing->getText()).find("Space"), std::string::npos)
        << ui::ControlGlyph::plain(throwing->getText());
}

TEST_F(InfoStateTest, EveryVisitIgnoresThePressThatOpenedIt) {
    open();
    frame();
    pressKey(sf::Keyboard::Space);
    frame();
    ASSERT_TRUE(showing("menu"));
    // The picture goes with its screen; one left behind would still be found under this name.
    EXPECT_EQ(GameObjectManager::instance().find("infoscreen"), nullptr);

    // Space has been down since it closed the first visit, so this second visit begins with an old
    // press.
    enter("info");
    frame();
    frame();
    EXPECT_TRUE(showing("info"));
    releaseKey(sf::Keyboard::Space);
    frame();
    pressKey(sf::Keyboard::Space);
    frame();
    EXPECT_TRUE(showing("menu"));
}

}  // namespace
