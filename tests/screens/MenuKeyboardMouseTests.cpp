#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/InputDevice.hpp"
#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"
#include "level/Arenas.hpp"
#include "screens/MenuState.hpp"
#include "screens/ScreenTest.hpp"
#include "ui/TextBox.hpp"

namespace {

const sf::Color highlight(205, 8, 41, 255);

// What a caption shows after "P1: " or "P2: ", with the menu's hint for leaving. The slot's own
// deviceName() lacks that hint, so the two are not interchangeable.
const std::string keyboardAndMouse = "keyboard and mouse (Backspace leaves)";
const std::string arrowKeys = "keyboard, arrow keys (Delete leaves)";

// Stands in for the computer opponent: it takes no input and yields its
// slot to a person.
class FakeComputer : public InputDevice {
public:
    explicit FakeComputer(std::string level) : level(std::move(level)) {}
    // Level "easy" gives "computer (easy)", the text that the opponent and player captions are
    // checked for.
    std::string name() const override { return "computer (" + level + ")"; }
    bool connected() const override { return true; }
    void poll() override {}
    void snapshotButtons() override {}
    // With no button down and the stick at rest, a seated fake confirms and moves nothing, so what
    // happens in the menu comes from the test's own input.
    bool buttonPressed(int) const override { return false; }
    bool anyButtonPressed() const override { return false; }
    float axisPosition(int) const override { return 0.f; }
    bool yieldsSlot() const override { return true; }

    const std::string level;
};

class MenuKeyboardMouseTest : public ScreenTest {
protected:
    void SetUp() override {
        // The base goes first, since the next line replaces an entry among the screens it has set
        // up.
        ScreenTest::SetUp();
        states().states["game"] = std::make_unique<ScriptedState>("game", log);
    }

    MenuState& menu() { return screenAs<MenuState>("menu"); }
    ui::TextBox& caption(const std::string& name) {
        auto box = menu().gui.get<ui::TextBox>(name);
        EXPECT_NE(box, nullptr) << name;
        return *box;
    }
    std::string text(const std::string& name) { return caption(name).getText(); }
    // The middle of an entry's box, in the picture.
    sf::Vector2f middleOf(const std::string& name) {
        ui::TextBox& box = caption(name);
        // A box at (100, 50) of size (200, 40) gives (200, 70).
        return box.getPosition() + box.getSize() / 2.f;
    }
    // The menu, ready to confirm, with both slots held by pads.
    void enterWithTwoPads() {
        // The pads take the slots without a press. With both slots filled, an Enter or a click has
        // nobody left to seat and simply confirms.
        world.pads.connect(0, xbox);
        world.pads.connect(1, playstation);
        enter("menu");
        frame();
    }
    void tapPad(PadId pad, PadButton button) {
        // Press and release get a frame each, so two taps in a row are two presses and not one
        // long hold.
        world.pads.setButton(pad, button, true);
        frame();
        world.pads.setButton(pad, button, false);
        frame();
    }
    // The hook seats fakes and records the levels asked for.
    void giveTheMenuAComputer() {
        // The order counts: stepping on from "person" goes through the levels from first to last.
        menu().computerLevels = {"easy", "normal", "hard"};
        // The hook hands over ownership of the device it makes. It holds on to the fixture, so it
        // must not be called once the test is over.
        menu().makeComputer = [this](const std::string& level) {
            levelsMade.push_back(level);
            return std::make_unique<FakeComputer>(level);
        };
    }

    // Grows by one for each call of the hook, in order, so it also shows when a step asked for no
    // computer at all.
    std::vector<std::string> levelsMade;
};

// Keys do what a pad's stick and A do; Enter and Space confirm.
struct KeyCase {
    const char* name;
    // The entry highlighted before the key; "selection" below is the one expected after it.
    int from;
    sf::Keyboard::Key key;
    int selection;
    // The screen expected afterwards, or "closed" when the window should have shut.
    const char* screen;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuKeyTest : public MenuKeyboardMouseTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeyTest, KeysMoveTheHighlightAndConfirm) {
    const KeyCase& c = GetParam();
    enterWithTwoPads();
    menu().selection = c.from;

    tapKey(c.key);

    // "closed" names no screen, so the window is checked instead and the test ends before it asks
    // for a screen or a selection.
    if (std::string(c.screen) == "closed") {
        EXPECT_FALSE(app->window->isOpen());
        return;
    }
    EXPECT_TRUE(showing(c.screen));
    // Also read when another screen has opened: confirming must leave the highlight on the entry
    // that was confirmed.
    EXPECT_EQ(menu().selection, c.selection);
}

constexpr int play = MenuState::playEntry;
constexpr int opponent = MenuState::opponentEntry;
constexpr int online = MenuState::onlineEntry;
// This entry's caption is named "info", like the screen it opens, so middleOf("info") belongs with
// controls.
constexpr int controls = MenuState::controlsEntry;
constexpr int exitEntry = MenuState::exitEntry;

INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(
        KeyCase{"DownMovesDown", play, sf::Keyboard::Down, opponent, "menu"},
        KeyCase{"SMovesDown", opponent, sf::Keyboard::S, online, "menu"},
        KeyCase{"DownFromExitWraps", exitEntry, sf::Keyboard::Down, play, "menu"},
        KeyCase{"UpFromPlayWraps", play, sf::Keyboard::Up, exitEntry, "menu"},
        KeyCase{"WMovesUp", controls, sf::Keyboard::W, MenuState::replaysEntry, "menu"},
        KeyCase{"SFromOnlineToReplays", online, sf::Keyboard::S, MenuState::replaysEntry, "menu"},
        KeyCase{"EnterOnControlsOpensInfo", controls, sf::Keyboard::Enter, controls, "info"},
        KeyCase{"SpaceOnExitCloses", exitEntry, sf::Keyboard::Space, exitEntry, "closed"},
        KeyCase{"EnterOnPlayStarts", play, sf::Keyboard::Enter, play, "game"},
        KeyCase{"OtherKeysDoNothing", controls, sf::Keyboard::X, controls, "menu"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuKeyboardMouseTest, SidewaysKeysOnPlayStepTheArena) {
    enterWithTwoPads();
    // The highlight begins on Play, so the arena steps without a move first: from Crypt on to
    // Cloister, back, and on again.
    tapKey(sf::Keyboard::Right);
    EXPECT_EQ(text("arena"), "Cloister");
    tapKey(sf::Keyboard::A);
    EXPECT_EQ(text("arena"), "Crypt");
    tapKey(sf::Keyboard::D);
    // Asks the arena list itself, so that the choice has changed and not just the caption.
    EXPECT_EQ(Arenas::instance().chosen().name, "Cloister");

    menu().selection = controls;
    tapKey(sf::Keyboard::Left);
    EXPECT_EQ(text("arena"), "Cloister") << "only on Play";
}

TEST_F(MenuKeyboardMouseTest, ThePointerHighlightsTheEntryUnderItAndAClickConfirmsIt) {
    enterWithTwoPads();
    moveMouse(middleOf("info"));
    frame();
    EXPECT_EQ(menu().selection, controls);
    EXPECT_EQ(caption("info").getTextColor(), highlight);
    EXPECT_NE(caption("play").getTextColor(), highlight);

    // A pointer at rest does not take the highlight back from the keys.
    tapKey(sf::Keyboard::Down);
    // The pointer still lies on "info". The highlight must stay on Settings, so a position counts
    // when it changes and not while it lasts.
    frame();
    EXPECT_EQ(menu().selection, MenuState::settingsEntry);

    // Between the entries and off them nothing happens.
    moveMouse({200.f, 300.f});
    frame();
    EXPECT_EQ(menu().selection, MenuState::settingsEntry);
    // This point is off the entries, so the click must not fall back on the highlighted Settings
    // entry.
    click({200.f, 300.f});
    EXPECT_TRUE(showing("menu"));
    EXPECT_TRUE(app->window->isOpen());

    click(middleOf("info"));
    EXPECT_TRUE(showing("info"));
}

TEST_F(MenuKeyboardMouseTest, AClickActsWhereItIsNotOnTheHighlightedEntry) {
    enterWithTwoPads();
    // Exit makes a mistake plain: a click that acted on the highlight would close the window.
    menu().selection = exitEntry;
    click(middleOf("arena"));
    EXPECT_EQ(text("arena"), "Cloister");
    EXPECT_TRUE(app->window->isOpen());

    click(middleOf("play"));
    EXPECT_TRUE(showing("game"));
}

// Every way of joining seats that device in the first free slot; on "Play"
// with one player the press has nothing more to do. Its leave key empties
// the slot again.
struct JoinCase {
    const char* name;
    // Takes the base fixture because MenuJoinTest is declared further down. The lambdas in the
    // table cast back to it, which holds since the test that runs them derives from MenuJoinTest.
    std::function<void(MenuKeyboardMouseTest&)> join;
    sf::Keyboard::Key leave;
    // The caption text expected after "P1: ".
    std::string seated;
};

void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuJoinTest : public MenuKeyboardMouseTest, public ::testing::WithParamInterface<JoinCase> {
public:
    // These two pass on to protected helpers, which the lambdas in the table could not call from
    // outside the class.
    void tap(sf::Keyboard::Key key) { tapKey(key); }
    void clickOn(const std::string& entry) { click(middleOf(entry)); }
};

TEST_P(MenuJoinTest, JoinsTheFreeSlotThenLeaves) {
    const JoinCase& c = GetParam();
    // No pad is connected, so both slots are free and the newcomer becomes player 1.
    enter("menu");
    frame();

    c.join(*this);
    EXPECT_TRUE(showing("menu")) << "one player is not a match";
    EXPECT_EQ(text("p1connect"), "P1: " + c.seated);
    EXPECT_EQ(caption("p1connect").getTextColor(), highlight);
    EXPECT_TRUE(InputManager::instance().slot(0).ready());
    // The advice offers what is still free. With keyboard and mouse seated, Enter and clicks
    // belong to player 1 and Right Ctrl is left; with the arrow keys seated it is the other way
    // round.
    EXPECT_EQ(text("missing"),
              "Player 2: join with " +
                  std::string(c.seated == keyboardAndMouse ? "Right Ctrl" : "Enter or a click") +
                  ", or choose a computer opponent");

    tapKey(c.leave);
    EXPECT_FALSE(InputManager::instance().slot(0).ready());
    // Leaving brings back the invitation for an empty slot, not only an empty slot behind an old
    // caption.
    EXPECT_EQ(text("p1connect"), "P1: press Enter or a click to join");
    EXPECT_TRUE(showing("menu"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MenuJoinTest,
    ::testing::Values(
        JoinCase{"Enter", [](auto& t) { static_cast<MenuJoinTest&>(t).tap(sf::Keyboard::Enter); },
                 sf::Keyboard::BackSpace, keyboardAndMouse},
        JoinCase{"Space", [](auto& t) { static_cast<MenuJoinTest&>(t).tap(sf::Keyboard::Space); },
                 sf::Keyboard::BackSpace, keyboardAndMouse},
        JoinCase{"ClickOnAnEntry", [](auto& t) { static_cast<MenuJoinTest&>(t).clickOn("play"); },
                 sf::Keyboard::BackSpace, keyboardAndMouse},
        JoinCase{"RightCtrl",
                 [](auto& t) { static_cast<MenuJoinTest&>(t).tap(sf::Keyboard::RControl); },
                 sf::Keyboard::Delete, arrowKeys},
        JoinCase{"KeypadZero",
                 [](auto& t) { static_cast<MenuJoinTest&>(t).tap(sf::Keyboard::Numpad0); },
                 sf::Keyboard::Delete, arrowKeys}),
    [](const auto& info) { return std::string(info.param.name); });

// A device's first confirm seats it and acts on the entry it points at, by
// each way a newcomer confirms: Enter, a click on the entry, a pad's A (a pad
// that left its slot, since known pads take free slots by themselves).
struct FirstConfirmCase {
    // "Enter", "click" or "A"; the test chooses the input by comparing this text.
    const char* way;
    int entry;
    // A pad already holds player 1's slot, so that "Play" has a match to start.
    bool padSeated;
    // "game", "info", "closed", or "computer": the computer took player 2's slot.
    const char* outcome;
};

void PrintTo(const FirstConfirmCase& c, std::ostream* os) {
    *os << c.way << " on " << c.entry;
}

// GoogleTest allows letters, digits and underscores in these names. Entries count from 1, hence
// the empty first element: way "A" on Play becomes "PadAOnPlay". The list must keep the order of
// the menu's entries.
std::string firstConfirmName(const ::testing::TestParamInfo<FirstConfirmCase>& info) {
    const char* const entries[] = {"",        "Play",     "Opponent", "Online",
                                   "Replays", "Controls", "Settings", "Exit"};
    const std::string way = info.param.way;
    return (way == "A" ? "PadA" : way) + "On" + entries[info.param.entry];
}

class MenuFirstConfirmTest : public MenuKeyboardMouseTest,
                             public ::testing::WithParamInterface<FirstConfirmCase> {};

TEST_P(MenuFirstConfirmTest, SeatsTheDeviceAndActsOnTheEntry) {
    const FirstConfirmCase& c = GetParam();
    const std::string way = c.way;
    // Given before the menu is entered: the screen object exists already and keeps its hook.
    giveTheMenuAComputer();
    if (c.padSeated) {
        world.pads.connect(0, xbox);
    }
    if (way == "A") {
        world.pads.connect(1, playstation);
    }
    enter("menu");
    frame();
    // The first free slot: 1 when a pad holds slot 0, otherwise 0.
    const int newcomer = c.padSeated ? 1 : 0;
    if (way == "A") {
        // The pad took a slot as the menu opened; View gives it up, and from then on the pad needs
        // its A to come back.
        tapPad(1, PadButton::Back);
    }
    menu().selection = c.entry;
    frame();
    // Without an empty slot here, finding it filled at the end would say nothing about the
    // confirm.
    ASSERT_FALSE(InputManager::instance().slot(newcomer).ready());

    // Indexed by entry number like the names above, but with caption names, so Controls stands as
    // "info".
    const char* const entryCaptions[] = {"",        "play", "opponent", "online",
                                         "replays", "info", "settings", "exit"};
    if (way == "Enter") {
        tapKey(sf::Keyboard::Enter);
    } else if (way == "click") {
        // The highlight is elsewhere: the click acts where it is.
        menu().selection = c.entry == exitEntry ? play : exitEntry;
        click(middleOf(entryCaptions[c.entry]));
    } else {
        tapPad(1, PadButton::South);
    }

    const std::string outcome = c.outcome;
    if (outcome == "closed") {
        EXPECT_FALSE(app->window->isOpen());
        // With the window shut there is no screen left to ask about, so the seat is not checked
        // for these rows.
        return;
    }
    EXPECT_TRUE(InputManager::instance().slot(newcomer).ready());
    if (outcome == "computer") {
        EXPECT_TRUE(showing("menu"));
        // The newcomer sits in slot 0, so the same press both seats the player and puts the
        // computer, at its first level, in slot 1.
        EXPECT_EQ(text("p2connect"), "P2: computer (easy)");
        EXPECT_EQ(text("opponent"), "Opponent: computer (easy)");
    } else {
        EXPECT_TRUE(showing(outcome));
    }
}

// Three ways by four entries. The Play rows have a pad seated first, since a single player could
// not start a match.
INSTANTIATE_TEST_SUITE_P(Entries, MenuFirstConfirmTest,
                         ::testing::Values(FirstConfirmCase{"Enter", play, true, "game"},
                                           FirstConfirmCase{"Enter", opponent, false, "computer"},
                                           FirstConfirmCase{"Enter", controls, false, "info"},
                                           FirstConfirmCase{"Enter", exitEntry, false, "closed"},
                                           FirstConfirmCase{"click", play, true, "game"},
                                           FirstConfirmCase{"click", opponent, false, "computer"},
                                           FirstConfirmCase{"click", controls, false, "info"},
                                           FirstConfirmCase{"click", exitEntry, false, "closed"},
                                           FirstConfirmCase{"A", play, true, "game"},
                                           FirstConfirmCase{"A", opponent, false, "computer"},
                                           FirstConfirmCase{"A", controls, false, "info"},
                                           FirstConfirmCase{"A", exitEntry, false, "closed"}),
                         firstConfirmName);

// "Opponent" steps back and on with the sideways keys and with clicks on its
// "<" and ">"; a click on the entry itself steps on.
TEST_F(MenuKeyboardMouseTest, OpponentStepsBothWaysByKeysAndByItsArrows) {
    giveTheMenuAComputer();
    enter("menu");
    // Seated, so that the clicks are the player's and not a newcomer's.
    tapKey(sf::Keyboard::Enter);
    frame();
    menu().selection = opponent;
    // The arrows stay where they are, so a click there again steps again.
    const sf::Vector2f back = middleOf("opponentBack");
    const sf::Vector2f on = middleOf("opponentOn");

    // The choices form a ring: person, easy, normal, hard and person again. Left from person
    // therefore gives hard, and each step starts where the one before ended, so the order of the
    // rows matters.
    const std::vector<std::pair<std::function<void()>, std::string>> steps = {
        {[&] { tapKey(sf::Keyboard::Left); }, "computer (hard)"},
        {[&] { tapKey(sf::Keyboard::A); }, "computer (normal)"},
        {[&] { click(back); }, "computer (easy)"},
        {[&] { click(back); }, "person"},
        {[&] { click(on); }, "computer (easy)"},
        {[&] { tapKey(sf::Keyboard::Right); }, "computer (normal)"},
        {[&] { click(middleOf("opponent")); }, "computer (hard)"},
        {[&] { tapKey(sf::Keyboard::D); }, "person"},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].first();
        EXPECT_EQ(text("opponent"), "Opponent: " + steps[i].second) << "step " << i;
        EXPECT_EQ(middleOf("opponentBack"), back) << "step " << i;
        EXPECT_EQ(middleOf("opponentOn"), on) << "step " << i;
        // The arrows must stand clear of the entry: "<" begins left of it, and ">" begins beyond
        // its right edge.
        EXPECT_LT(caption("opponentBack").getPosition().x, caption("opponent").getPosition().x);
        EXPECT_GT(caption("opponentOn").getPosition().x,
                  caption("opponent").getPosition().x + caption("opponent").getSize().x);
    }
    EXPECT_TRUE(showing("menu"));
}

// Whatever the pointer is over lights up: an entry (which the keys then
// confirm), an arrow or the arena's name (with the entry they belong to).
TEST_F(MenuKeyboardMouseTest, EveryEntryAndEveryArrowHighlightsUnderThePointer) {
    enterWithTwoPads();
    // The first seven stand in the order of the entries, which the index below relies on; the
    // arrows and the arena's name come after them.
    const std::vector<std::string> captions = {"play",       "opponent",  "online", "replays",
                                               "info",       "settings",  "exit",   "opponentBack",
                                               "opponentOn", "arenaBack", "arena",  "arenaOn"};
    struct Hover {
        const char* over;
        int selection;
    };
    const Hover hovers[] = {{"exit", exitEntry},      {"settings", MenuState::settingsEntry},
                            {"info", controls},       {"replays", MenuState::replaysEntry},
                            {"online", online},       {"opponentBack", opponent},
                            {"opponentOn", opponent}, {"opponent", opponent},
                            {"arenaBack", play},      {"arena", play},
                            {"arenaOn", play}};
    for (const Hover& hover : hovers) {
        moveMouse(middleOf(hover.over));
        frame();
        EXPECT_EQ(menu().selection, hover.selection) << hover.over;
        // Over "arenaOn" the selection is Play, the index is 0 and the name is "play", so both
        // "arenaOn" and "play" must be lit and the other ten must not.
        const std::string entry = captions[static_cast<std::size_t>(hover.selection - play)];
        for (const std::string& name : captions) {
            const bool lit = name == hover.over || name == entry;
            EXPECT_EQ(caption(name).getTextColor() == highlight, lit)
                << "over " << hover.over << ": " << name;
        }
    }
    EXPECT_EQ(text("arena"), "Crypt") << "hovering steps nothing";
    EXPECT_EQ(text("opponent"), "Opponent: person");
}

TEST_F(MenuKeyboardMouseTest, TwoKeyboardPlayersJoinAndPlay) {
    // The first player's joining press on "Play" seats and says what is
    // missing; the second's starts the match.
    enter("menu");
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(showing("menu"));
    EXPECT_EQ(text("p1connect"), "P1: " + keyboardAndMouse);
    // Enter already belongs to player 1, so player 2 is offered only the other half of the
    // keyboard.
    EXPECT_EQ(text("p2connect"), "P2: press Right Ctrl to join");
    EXPECT_NE(text("missing"), "");

    tapKey(sf::Keyboard::RControl);
    EXPECT_TRUE(showing("game"));
    EXPECT_EQ(InputManager::instance().keyboardsSeated(), 2);
    // The plain device name, without the hint for leaving that the caption adds.
    EXPECT_EQ(InputManager::instance().slot(1).deviceName(), "keyboard, arrow keys");
}

TEST_F(MenuKeyboardMouseTest, TheSecondPlayersJoiningPressOnPlayStartsTheMatch) {
    enter("menu");
    // Unlike in the test before, the menu has run a frame before the first key comes.
    frame();
    tapKey(sf::Keyboard::Enter);
    ASSERT_TRUE(showing("menu"));
    tapKey(sf::Keyboard::RControl);
    EXPECT_TRUE(showing("game"));
    EXPECT_EQ(InputManager::instance().keyboardsSeated(), 2);
}

TEST_F(MenuKeyboardMouseTest, APadThatLeftWaitsForItsAToJoinAgain) {
    world.pads.connect(0, xbox);
    enter("menu");
    frame();
    ASSERT_EQ(text("p1connect"), "P1: " + xbox + " (View leaves)");

    tapPad(0, PadButton::Back);
    // A second of frames gives the pad time to slip back into its slot, which it must not do once
    // it has left.
    wait(sf::seconds(1));
    // A is offered here because a pad without a seat is connected; with no pad the caption speaks
    // only of Enter and a click.
    EXPECT_EQ(text("p1connect"), "P1: press A, Enter or a click to join");

    // The keyboard takes the free slot; the pad comes back as player 2, and
    // its A on "Play" starts the match.
    tapKey(sf::Keyboard::Enter);
    EXPECT_EQ(text("p1connect"), "P1: " + keyboardAndMouse);
    wait(sf::seconds(1));
    EXPECT_FALSE(InputManager::instance().slot(1).ready()) << "it waits for its A";
    tapPad(0, PadButton::South);
    // The pad's one press did two things: it took slot 1 and confirmed Play, which was still
    // highlighted.
    EXPECT_TRUE(showing("game"));
    EXPECT_EQ(InputManager::instance().slot(1).deviceName(), xbox);
}

TEST_F(MenuKeyboardMouseTest, PlayWantsBothSlotsFilledAndSaysWhatIsMissing) {
    enter("menu");
    frame();
    EXPECT_EQ(text("missing"),
              "Join with Enter or a click: two people, or one and a computer opponent, make "
              "a match");

    tapKey(sf::Keyboard::Enter);
    // The first Enter joined. This one comes from a seated player and confirms Play, which must
    // still refuse with the second slot empty.
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(showing("menu")) << "one player is not a match";
    EXPECT_EQ(text("missing"), "Player 2: join with Right Ctrl, or choose a computer opponent");
    click(middleOf("play"));
    EXPECT_TRUE(showing("menu"));

    // A newly connected pad takes the free slot without a press, and its joystick number, 3, need
    // not match the slot.
    world.pads.connect(3, xbox);
    frame();
    EXPECT_EQ(text("missing"), "");
    tapKey(sf::Keyboard::Space);
    EXPECT_TRUE(showing("game"));
}

TEST_F(MenuKeyboardMouseTest, OpponentSeatsTheComputerThroughTheHookAndStepsItsLevel) {
    giveTheMenuAComputer();
    enter("menu");
    frame();
    tapKey(sf::Keyboard::Enter);
    EXPECT_EQ(text("opponent"), "Opponent: person");
    // Set directly, so that the keys that follow act on the opponent and not on the arena.
    menu().selection = opponent;

    tapKey(sf::Keyboard::Right);
    EXPECT_EQ(levelsMade, std::vector<std::string>{"easy"});
    EXPECT_EQ(text("opponent"), "Opponent: computer (easy)");
    EXPECT_EQ(text("p2connect"), "P2: computer (easy)");
    EXPECT_EQ(text("missing"), "");

    tapKey(sf::Keyboard::D);
    // Clicking the entry steps on just as D does, from normal to hard.
    click(middleOf("opponent"));
    EXPECT_EQ(levelsMade, (std::vector<std::string>{"easy", "normal", "hard"}));
    EXPECT_EQ(text("p2connect"), "P2: computer (hard)");
    EXPECT_EQ(menu().selection, opponent);

    // Enter steps on as well. After hard comes person, which empties slot 1 and asks the hook for
    // nothing.
    tapKey(sf::Keyboard::Enter);
    EXPECT_EQ(text("opponent"), "Opponent: person");
    EXPECT_FALSE(InputManager::instance().slot(1).ready());
    EXPECT_EQ(text("p2connect"), "P2: press Right Ctrl to join");

    // Stepping back from person goes round to the last level, hard.
    tapKey(sf::Keyboard::Left);
    EXPECT_EQ(text("opponent"), "Opponent: computer (hard)");
    // Opponent lies directly below Play, so one step up puts the highlight where Enter starts the
    // match.
    tapKey(sf::Keyboard::Up);
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(showing("game")) << "a person and the computer make a match";
}

TEST_F(MenuKeyboardMouseTest, APersonTakesTheComputersSlotWhenNoOtherIsFree) {
    giveTheMenuAComputer();
    world.pads.connect(0, xbox);
    enter("menu");
    frame();
    menu().selection = opponent;
    // The keyboard has no seat yet. Arrow keys work the menu without joining, so the computer gets
    // the free slot.
    tapKey(sf::Keyboard::Right);
    ASSERT_EQ(text("p2connect"), "P2: computer (easy)");

    // Both slots are taken, but the fake's yieldsSlot() is true, so the keyboard gets slot 1 in
    // its place.
    tapKey(sf::Keyboard::Enter);
    EXPECT_EQ(text("p2connect"), "P2: " + keyboardAndMouse);
    EXPECT_EQ(text("opponent"), "Opponent: person");
    EXPECT_EQ(menu().selection, opponent) << "the Enter that joined stepped nothing";
    // A step on to "normal" would have called the hook a second time.
    EXPECT_EQ(levelsMade.size(), 1u);
}

TEST_F(MenuKeyboardMouseTest, TheComputerNeedsAFreeSlotAndAHook) {
    enterWithTwoPads();
    // The game's assembly gives the menu the real computer; a build without one:
    menu().makeComputer = nullptr;
    menu().selection = opponent;
    tapKey(sf::Keyboard::Right);
    EXPECT_EQ(text("opponent"), "Opponent: person");
    EXPECT_EQ(text("missing"), "No computer opponent in this build");
    // Moving to Play and back clears the note, so the next one comes from the second attempt.
    tapKey(sf::Keyboard::Up);
    EXPECT_EQ(text("missing"), "") << "the note goes with the highlight";
    tapKey(sf::Keyboard::Down);

    giveTheMenuAComputer();
    tapKey(sf::Keyboard::Right);
    // The hook was called although both slots were full; the computer it made was not seated, and
    // the opponent stays a person.
    EXPECT_EQ(levelsMade, std::vector<std::string>{"easy"});
    EXPECT_EQ(text("opponent"), "Opponent: person");
    EXPECT_EQ(text("missing"), "Both places are taken: a player leaves first (P1 View or P2 View)");
    EXPECT_EQ(text("p2connect"), "P2: " + playstation + " (View leaves)");

    tapPad(1, PadButton::Back);
    // Once a pad has left, the advice names its A again, next to Enter and a click, as the
    // keyboard has not joined either.
    EXPECT_EQ(text("missing"),
              "Player 2: join with A, Enter or a click, or choose a computer opponent");
    // The refused attempt did not move the choice along: with a slot free, the first step is
    // "easy" again.
    tapKey(sf::Keyboard::Right);
    EXPECT_EQ(text("p2connect"), "P2: computer (easy)");
}

}  // namespace
