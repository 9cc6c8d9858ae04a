/*
 * Drives the menu screen frame by frame with simulated pads and checks its captions, highlight,
 * selection and the screen or window state that follows. The usual order is to connect pads and
 * set the kept selection, enter the menu, play a frame, then change a button or stick and play
 * another frame, because a change shows its effect only once a frame has run. A common fixture
 * puts scripted states in place of three screens, and the derived fixtures run one test body over
 * a table of cases. Player slots, game objects and the chosen arena are read through shared
 * instances, so those checks look past the menu object itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/InputManager.hpp"
#include "level/Arenas.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "screens/MenuState.hpp"
#include "screens/ScreenTest.hpp"
#include "ui/TextBox.hpp"

namespace {

// Captions are compared with these colours by exact equality, alpha included, so a new shade in
// the menu has to be copied here.
const sf::Color highlight(205, 8, 41, 255);
const sf::Color white(255, 255, 255, 255);
const sf::Color transparent(0, 0, 0, 0);

// Used for text that tells the players about a problem, as against the white of ordinary captions.
const sf::Color warning(255, 200, 80, 255);
// How the menu tells a pad's player to leave the slot.
const std::string backLeaves = " (View leaves)";

// The south button (A, Cross) confirms; the east one does not.
constexpr PadButton confirmButton = PadButton::South;
// Serves as the counter-example: pressing it must leave the menu where it is.
constexpr PadButton otherButton = PadButton::East;

class MenuStateTest : public ScreenTest {
protected:
    void SetUp() override {
        // The base set-up comes first, so nothing it puts in the state table can replace the
        // scripted states assigned below.
        ScreenTest::SetUp();
        // The match is another screen's business: a stand-in records its entry.
        states().states["game"] = std::make_unique<ScriptedState>("game", log);
        // Online and replays are replaced in the same way, so a test can ask which screen is
        // showing without running them. Info and settings are not replaced here.
        states().states["online"] = std::make_unique<ScriptedState>("online", log);
        states().states["replays"] = std::make_unique<ScriptedState>("replays", log);
    }

    MenuState& menu() { return screenAs<MenuState>("menu"); }
    // Looks the widget up anew on each call. Leaving the menu empties its gui, so a reference
    // returned here must not be kept across a change of screen.
    ui::TextBox& caption(const std::string& name) {
        auto box = menu().gui.get<ui::TextBox>(name);
        EXPECT_NE(box, nullptr) << name;
        return *box;
    }
    // False means only "not the highlight colour"; a test that needs white has to compare with
    // white itself.
    bool highlighted(const std::string& name) { return caption(name).getTextColor() == highlight; }
    // Out of 100.
    void pushStick(PadId pad, float position) {
        // The float divisor keeps the fraction: 31 becomes 0.31 and -100 becomes -1. Positive
        // moves the selection down the list, negative up.
        world.pads.setAxis(pad, PadAxis::LeftY, position / 100.f);
    }
};

TEST_F(MenuStateTest, BuildsTheTitleTheEntriesAndTheCaptions) {
    enter("menu");
    frame();

    // The title is a game object and not a gui widget, so it is looked up in the manager and is
    // not part of the widget count below.
    GameObject* title = GameObjectManager::instance().find("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getPosition(), sf::Vector2f(680, 200));
    ASSERT_NE(title->getComponent<SpriteRenderer>(), nullptr);
    EXPECT_EQ(title->getComponent<SpriteRenderer>()->filename, "titlenice.png");

    // One row of the expected look: the widget's name in the gui, then what it should show.
    struct Caption {
        const char* name;
        const char* text;
        unsigned int textSize;
        sf::Color colour;
    };
    // The state with no pad connected: Play is highlighted, the joining hint is shown, and P2
    // waits for P1. The last two rows exist from the start with empty text. These 17 rows and the
    // six hidden widgets give the count of 23, so a new widget changes that number as well as this
    // table.
    const Caption captions[] = {
        {"play", "Play", 50, highlight},
        {"opponent", "Opponent: person", 40, white},
        {"online", "Online", 40, white},
        {"replays", "Replays", 40, white},
        {"info", "Controls & Gameplay", 40, white},
        {"settings", "Settings", 40, white},
        {"exit", "Exit", 40, white},
        {"arena", "Crypt", 40, white},
        {"arenaBack", "<", 40, white},
        {"arenaOn", ">", 40, white},
        {"opponentBack", "<", 40, white},
        {"opponentOn", ">", 40, white},
        {"missing",
         "Join with Enter or a click: two people, or one and a computer opponent, make a match", 30,
         warning},
        {"p1connect", "P1: press Enter or a click to join", 32, white},
        {"p2connect", "P2: joins after P1", 32, white},
        {"nomapping", "", 28, warning},
        {"notice", "", 32, warning},
    };
    // And six more, hidden, for the quit question (its panel among them).
    EXPECT_EQ(menu().gui.widgetCount(), 23u);
    // Every check carries the caption's name, since a failure inside the loop would otherwise not
    // say which row it came from.
    for (const Caption& c : captions) {
        ui::TextBox& box = caption(c.name);
        EXPECT_EQ(box.getText(), c.text) << c.name;
        EXPECT_EQ(box.getTextSize(), c.textSize) << c.name;
        EXPECT_EQ(box.getTextColor(), c.colour) << c.name;
        EXPECT_EQ(box.getBackgroundColor(), transparent) << c.name;
        EXPECT_EQ(box.getBorderColor(), transparent) << c.name;
    }

    // The entries are centred one under the other, each box just around its
    // text, so the pointer is over one entry at most.
    float below = 430.f;
    // The names must stand in their order on the screen, because each box is measured against the
    // bottom edge of the one before it.
    for (const char* name : {"play", "opponent", "online", "replays", "info", "settings", "exit"}) {
        ui::TextBox& box = caption(name);
        // The centre is worked out from the left edge and the width, so texts of different lengths
        // share one middle line; one pixel of slack allows for rounding.
        EXPECT_NEAR(box.getPosition().x + box.getSize().x / 2, 960.f, 1.f) << name;
        EXPECT_GE(box.getPosition().y, below) << name;
        EXPECT_LT(box.getSize().y, 80.f) << name;
        // Carries the bottom edge into the next round. After the loop it holds the bottom of Exit,
        // which the hint must lie beneath.
        below = box.getPosition().y + box.getSize().y;
    }
    ui::TextBox& missing = caption("missing");
    EXPECT_LT(below, missing.getPosition().y);
    // "<" and ">" on either side of what they step, on its line.
    for (const char* name : {"opponent", "arena"}) {
        // The arrows are found by suffix: "arena" gives "arenaBack" and "arenaOn". Renaming one of
        // the three widgets breaks this lookup.
        ui::TextBox& back = caption(std::string(name) + "Back");
        ui::TextBox& middle = caption(name);
        ui::TextBox& on = caption(std::string(name) + "On");
        // Strict comparisons of facing edges, so an arrow may not even touch the text it steps.
        EXPECT_LT(back.getPosition().x + back.getSize().x, middle.getPosition().x) << name;
        EXPECT_GT(on.getPosition().x, middle.getPosition().x + middle.getSize().x) << name;
        // Middles are compared and not tops, because the arrow and the text may differ in height.
        EXPECT_NEAR(back.getPosition().y + back.getSize().y / 2,
                    middle.getPosition().y + middle.getSize().y / 2, 1.f)
            << name;
        EXPECT_EQ(on.getPosition().y, back.getPosition().y) << name;
    }
    EXPECT_EQ(caption("arenaBack").getPosition().x, 1250.f);
    // The players' captions sit in the bottom corners, inside the picture.
    EXPECT_GT(caption("p1connect").getPosition().y, missing.getPosition().y + missing.getSize().y);
    EXPECT_EQ(caption("p1connect").getPosition(), sf::Vector2f(60, 880));
    ui::TextBox& p2 = caption("p2connect");
    // P2's caption is held by its right edge, since its width changes with the text. 1860 mirrors
    // P1's left edge of 60 about the middle line at 960: 2 * 960 - 60.
    EXPECT_NEAR(p2.getPosition().x + p2.getSize().x, 1860.f, 1.f);
    EXPECT_EQ(p2.getPosition().y, 880.f);
    EXPECT_EQ(caption("nomapping").getPosition(), sf::Vector2f(110, 990));
}

// The joystick flags stand for pad ids 0 and 1, not for players: with only pad 1 connected, it is
// P1's text that names it.
struct ConnectionCase {
    const char* name;
    bool joystick0;
    bool joystick1;
    const char* p1Text;
    bool p1Lit;
    const char* p2Text;
    bool p2Lit;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes, so it must stay in the same namespace as the struct.
void PrintTo(const ConnectionCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuConnectionTest : public MenuStateTest,
                           public ::testing::WithParamInterface<ConnectionCase> {};

TEST_P(MenuConnectionTest, ShowsWhichPadsAreConnected) {
    const ConnectionCase& c = GetParam();
    // The pads are connected before the menu is entered, so this covers pads already present; the
    // next test covers pads that come and go while the menu is open.
    if (c.joystick0) {
        world.pads.connect(0, xbox);
    }
    if (c.joystick1) {
        world.pads.connect(1, playstation);
    }
    enter("menu");
    frame();

    EXPECT_EQ(caption("p1connect").getText(), c.p1Text);
    EXPECT_EQ(highlighted("p1connect"), c.p1Lit);
    // Repeats the lit check as a full colour comparison, so an unlit caption must be white and not
    // merely some other colour.
    EXPECT_EQ(caption("p1connect").getTextColor(), c.p1Lit ? highlight : white);
    EXPECT_EQ(caption("p2connect").getText(), c.p2Text);
    EXPECT_EQ(caption("p2connect").getTextColor(), c.p2Lit ? highlight : white);
}

// A single pad is player 1's, whichever it is; the captions name the pads.
INSTANTIATE_TEST_SUITE_P(
    Pads, MenuConnectionTest,
    ::testing::Values(
        ConnectionCase{"None", false, false, "P1: press Enter or a click to join", false,
                       "P2: joins after P1", false},
        ConnectionCase{"OnlyTheXboxPad", true, false, "P1: Xbox Wireless Controller (View leaves)",
                       true, "P2: press Enter or a click to join", false},
        ConnectionCase{"OnlyThePlayStationPad", false, true, "P1: PS4 Controller (View leaves)",
                       true, "P2: press Enter or a click to join", false},
        ConnectionCase{"Both", true, true, "P1: Xbox Wireless Controller (View leaves)", true,
                       "P2: PS4 Controller (View leaves)", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuStateTest, DisplayFollowsPadsConnectingAndLeaving) {
    enter("menu");
    frame();
    // Both pads arrive between two frames, and a single frame must seat them both.
    world.pads.connect(0, xbox);
    world.pads.connect(1, xbox);
    frame();
    EXPECT_EQ(caption("p2connect").getText(), "P2: " + xbox + backLeaves);
    // Slots count from zero, so slot 1 is the one captioned P2.
    EXPECT_TRUE(InputManager::instance().slot(1).ready());

    world.pads.disconnect(0);
    world.pads.disconnect(1);
    frame();
    EXPECT_EQ(caption("p1connect").getText(), "P1: press Enter or a click to join");
    EXPECT_EQ(caption("p2connect").getText(), "P2: joins after P1") << "Enter seats P1 first";
}

// Back from another screen the highlight is on the kept entry at once, and
// a confirm acts on that one.
TEST_F(MenuStateTest, KeptSelectionIsHighlightedAndConfirmedFromTheFirstFrame) {
    world.pads.connect(0, xbox);
    // Set before entering, as if left over from an earlier visit; entering must not put it back to
    // Play.
    menu().selection = MenuState::controlsEntry;
    enter("menu");
    // Checked before any frame has run, so the highlight has to be placed by the entry itself.
    EXPECT_TRUE(highlighted("info"));
    EXPECT_FALSE(highlighted("play"));

    frame();
    EXPECT_TRUE(highlighted("info"));
    EXPECT_FALSE(highlighted("play"));
    world.pads.setButton(0, confirmButton, true);
    frame();
    EXPECT_TRUE(showing("info"));
}

TEST_F(MenuStateTest, HeldStickStepsOncePerRepeatPeriodAndWraps) {
    world.pads.connect(0, xbox);
    // Pushed before the menu is entered and never released, so every later step comes from the
    // repeat and not from a new push.
    pushStick(0, 100);
    // Entered after earlier frames, as in a run, so its first frame has a length.
    enterElsewhere();
    frame();
    enter("menu");

    std::vector<int> selections;
    std::vector<int> stepFrames;
    int seen = menu().selection;
    // Time for seven steps and a little more.
    for (int played = 0; played < 160; ++played) {
        frame();
        // Notes a frame only when the selection has changed, so the two vectors stay in step with
        // each other.
        if (menu().selection != seen) {
            seen = menu().selection;
            selections.push_back(seen);
            stepFrames.push_back(played);
        }
    }

    // Must stop the test on failure, because the range below reads the first seven elements.
    ASSERT_GE(selections.size(), 7u);
    EXPECT_EQ(
        std::vector<int>(selections.begin(), selections.begin() + 7),
        (std::vector<int>{MenuState::opponentEntry, MenuState::onlineEntry, MenuState::replaysEntry,
                          MenuState::controlsEntry, MenuState::settingsEntry, MenuState::exitEntry,
                          MenuState::playEntry}))
        << "down from Play, and from Exit back to Play";
    // With steps at frames 0, 25, 50 and so on, the seventh falls at 150, inside the 160 frames
    // played; an eighth would need frame 175.
    EXPECT_EQ(stepFrames[0], 0) << "the first push moves at once";
    // 0.4 s is 24.001 frames of 16666 microseconds: the next step comes in the 25th.
    for (std::size_t i = 1; i < stepFrames.size(); ++i) {
        // 24 frames last 399984 microseconds, 16 short of 0.4 s, which is why the gap is 25 and
        // not 24. Another frame length or repeat period changes this number.
        EXPECT_EQ(stepFrames[i] - stepFrames[i - 1], 25) << "step " << i;
    }
}

TEST_F(MenuStateTest, StickUpFromPlayWrapsToExit) {
    world.pads.connect(0, xbox);
    // The opposite edge from the held-stick test: one step up from the first entry must land on
    // the last.
    pushStick(0, -100);
    enter("menu");
    frame();
    EXPECT_EQ(menu().selection, MenuState::exitEntry);
}

// Deflections of pads 0 and 1 in hundredths, and the selection expected after one frame.
struct StickCase {
    const char* name;
    float pad0;
    float pad1;
    int selection;
};

void PrintTo(const StickCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuStickTest : public MenuStateTest, public ::testing::WithParamInterface<StickCase> {};

// From "Play": no move, one down, one up (round to "Exit").
constexpr int play = MenuState::playEntry;
// The neighbours of Play depend on the order of the entries; one inserted after Play or after Exit
// means changing these.
constexpr int next = MenuState::opponentEntry;
constexpr int last = MenuState::exitEntry;

// The sticks are added before the limit is applied: 20 and 20 make 40 and move, though neither
// would alone, while 80 and -80 make 0 and do not. The limit itself does not count: 30 stays, 31
// moves.
TEST_P(MenuStickTest, SummedDeflectionMovesPastThreeTenths) {
    const StickCase& c = GetParam();
    world.pads.connect(0, xbox);
    world.pads.connect(1, playstation);
    pushStick(0, c.pad0);
    pushStick(1, c.pad1);
    enter("menu");

    // One frame is enough, as a first push moves at once, and it leaves no time for a repeat to
    // add a second step.
    frame();

    EXPECT_EQ(menu().selection, c.selection);
}

// Out of 100; a deflection below 10 counts as none.
INSTANTIATE_TEST_SUITE_P(Deflections, MenuStickTest,
                         ::testing::Values(StickCase{"NineIsIgnored", 9, 0, play},
                                           StickCase{"TenIsTooLittle", 10, 0, play},
                                           StickCase{"ThirtyIsTooLittle", 30, 0, play},
                                           StickCase{"ThirtyOneMoves", 31, 0, next},
                                           StickCase{"SecondPadAloneMoves", 0, 31, next},
                                           StickCase{"ThirtyOneUpMoves", -31, 0, last},
                                           StickCase{"TwoSticksAtTwentyMove", 20, 20, next},
                                           StickCase{"TwoSticksAtTwentyUpMove", -20, -20, last},
                                           StickCase{"NinesDoNotAddUp", 9, 9, play},
                                           StickCase{"OppositeSticksCancel", 80, -80, play}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuStateTest, ASinglePadIsPlayerOnesWhateverItsIdAndCannotPlayAlone) {
    // An id above 1 shows that the slot follows from arrival and not from the id; pad 2, connected
    // later, becomes player 2's although its id is lower.
    world.pads.connect(5, playstation);
    pushStick(5, 100);
    world.pads.setButton(5, confirmButton, true);
    enter("menu");
    frame();
    // Released for a frame so that the press further down counts as a new one. The press held
    // since before entry must do nothing, while the stick held with it does move the selection.
    world.pads.setButton(5, confirmButton, false);
    pushStick(5, 0);
    frame();

    EXPECT_EQ(caption("p1connect").getText(), "P1: " + playstation + backLeaves);
    EXPECT_EQ(menu().selection, MenuState::opponentEntry) << "its stick is read";

    // Goes back to Play, since the stick has moved the selection to Opponent; otherwise the
    // confirm would not test starting a match alone.
    menu().selection = MenuState::playEntry;
    frame();
    world.pads.setButton(5, confirmButton, true);
    frame();
    EXPECT_TRUE(showing("menu"));

    // A pad arriving later is player 2's; player 1 keeps the first pad.
    world.pads.connect(2, xbox);
    frame();
    EXPECT_EQ(caption("p1connect").getText(), "P1: " + playstation + backLeaves);
    EXPECT_EQ(caption("p2connect").getText(), "P2: " + xbox + backLeaves);
    // Player 2's pad gives the confirm here, so either seated player can start the match.
    world.pads.setButton(2, confirmButton, true);
    frame();
    EXPECT_TRUE(showing("game"));
}

// An unknown pad plugged in first neither takes a slot nor blocks the next
// pad; the menu says how to add its mapping.
TEST_F(MenuStateTest, AnUnmappedPadIsSkippedAndNamedWithHowToAddItsMapping) {
    // Capturing has to start before the pad is connected and the menu runs, or the report would be
    // missed. Each capture is ended by the matching call below.
    testing::internal::CaptureStderr();
    // The false marks the pad as having no mapping. It has the lowest id, so a search that stopped
    // at the first pad would seat nobody.
    world.pads.connect(0, "USB Gamepad", false);
    world.pads.connect(1, xbox);
    world.pads.connect(2, playstation);
    enter("menu");
    frame();
    const std::string reported = testing::internal::GetCapturedStderr();

    EXPECT_EQ(caption("p1connect").getText(), "P1: " + xbox + backLeaves);
    EXPECT_EQ(caption("p2connect").getText(), "P2: " + playstation + backLeaves);
    EXPECT_NE(caption("nomapping").getText().find("\"USB Gamepad\" has no mapping"),
              std::string::npos);
    EXPECT_NE(caption("nomapping").getText().find("gamecontrollerdb.txt"), std::string::npos);
    // The pad is named on the error stream as well as in the caption.
    EXPECT_NE(reported.find("USB Gamepad"), std::string::npos);

    world.pads.disconnect(0);
    frame();
    EXPECT_EQ(caption("nomapping").getText(), "");
    frame();
    // Pad 2 holds the second slot, so its confirm starting the match shows that the pad without a
    // mapping left both places free.
    world.pads.setButton(2, confirmButton, true);
    frame();
    EXPECT_TRUE(showing("game"));
}

TEST_F(MenuStateTest, OnlyJoystick1ConnectedCanStillOpenTheInfoScreen) {
    world.pads.connect(1, playstation);
    // Unlike Play, this entry needs only one player.
    menu().selection = MenuState::controlsEntry;
    enter("menu");
    frame();
    world.pads.setButton(1, confirmButton, true);
    frame();

    EXPECT_TRUE(showing("info"));
}

// The last field names the screen expected after the new press. "closed" is not a screen but
// stands for a closed window, and "menu" means that the press is ignored.
struct ConfirmCase {
    const char* name;
    int selection;
    PadButton button;
    const char* screen;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuConfirmTest : public MenuStateTest, public ::testing::WithParamInterface<ConfirmCase> {};

// A button still held from the screen before acts on no entry, however long
// it is held; the same button pressed anew acts in its first frame.
TEST_P(MenuConfirmTest, ButtonHeldOnEntryDoesNothingANewPressActsAtOnce) {
    const ConfirmCase& c = GetParam();
    world.pads.connect(0, xbox);
    // Both slots are filled because the Play case needs two players; the press comes from the
    // second pad.
    world.pads.connect(1, xbox);
    world.pads.setButton(1, c.button, true);
    menu().selection = c.selection;
    enter("menu");

    // Far longer than the 0.4 s after which a held stick repeats, so a held button that repeated
    // in the same way would be noticed.
    wait(sf::seconds(3));
    // Stops here if the held button has already acted, as the press below would then reach another
    // screen.
    ASSERT_TRUE(showing("menu"));
    ASSERT_TRUE(app->window->isOpen());
    EXPECT_EQ(menu().selection, c.selection);

    world.pads.setButton(1, c.button, false);
    // The release needs a frame of its own; with both changes made between two frames, the button
    // would look as if it had been held throughout.
    frame();
    world.pads.setButton(1, c.button, true);
    frame();
    // Turned into a string so that the characters are compared and not two pointers.
    if (std::string(c.screen) == "closed") {
        EXPECT_FALSE(app->window->isOpen());
    } else {
        EXPECT_TRUE(showing(c.screen));
    }
}

// The rows with East and West are the counter-examples: they use an entry that South opens, so
// only the button can explain the difference.
INSTANTIATE_TEST_SUITE_P(
    Entries, MenuConfirmTest,
    ::testing::Values(
        ConfirmCase{"Play", MenuState::playEntry, confirmButton, "game"},
        ConfirmCase{"Online", MenuState::onlineEntry, confirmButton, "online"},
        ConfirmCase{"Replays", MenuState::replaysEntry, confirmButton, "replays"},
        ConfirmCase{"Controls", MenuState::controlsEntry, confirmButton, "info"},
        ConfirmCase{"Settings", MenuState::settingsEntry, confirmButton, "settings"},
        ConfirmCase{"Exit", MenuState::exitEntry, confirmButton, "closed"},
        ConfirmCase{"ControlsIgnoresEast", MenuState::controlsEntry, otherButton, "menu"},
        ConfirmCase{"ControlsIgnoresWest", MenuState::controlsEntry, PadButton::West, "menu"}),
    [](const auto& info) { return std::string(info.param.name); });

// A pad that holds no place and still holds the confirm it pressed on the
// screen before is not seated by it, nor does it act; pressed anew, it joins
// and acts at once.
TEST_F(MenuStateTest, AnUnseatedPadsHeldConfirmNeitherJoinsNorActs) {
    world.pads.connect(0, xbox);
    world.pads.connect(1, playstation);
    menu().selection = MenuState::controlsEntry;
    enter("menu");
    frame();
    InputManager& input = InputManager::instance();
    // Gives up the place while the pad stays connected, which leaves an unseated pad without
    // unplugging it.
    input.leave(1);
    frame();
    // Another screen comes between, so that the confirm can go down outside the menu.
    enter("settings");
    frame();
    // No frame runs between this press and the entry, so the menu meets the button already down.
    world.pads.setButton(1, confirmButton, true);
    enter("menu");
    wait(sf::seconds(1));
    EXPECT_TRUE(showing("menu"));
    EXPECT_FALSE(input.slot(1).ready());

    world.pads.setButton(1, confirmButton, false);
    frame();
    world.pads.setButton(1, confirmButton, true);
    frame();
    // One press does both: it seats the pad and opens the selected entry in the same frame.
    EXPECT_TRUE(showing("info"));
    EXPECT_TRUE(input.slot(1).ready());
}

TEST_F(MenuStateTest, PlayNeedsBothPadsAndANewPress) {
    world.pads.connect(0, playstation);
    enter("menu");
    frame();

    // Held from here until the release below, across the second pad's arrival, so completing the
    // pair must not turn an old press into a start.
    world.pads.setButton(0, confirmButton, true);
    frame();
    EXPECT_TRUE(showing("menu")) << "one pad is not enough for a match";

    world.pads.connect(1, xbox);
    frame();
    EXPECT_TRUE(showing("menu")) << "the button is still held from before";
    // East goes down while South is still held; a new press of another button must not revive the
    // held one.
    world.pads.setButton(0, otherButton, true);
    frame();
    EXPECT_TRUE(showing("menu")) << "only the confirm button starts a match";

    world.pads.setButton(0, confirmButton, false);
    frame();
    world.pads.setButton(0, confirmButton, true);
    frame();
    EXPECT_TRUE(showing("game"));
}

TEST_F(MenuStateTest, LeavingReleasesTheScreenButKeepsThePadsAndTheSelection) {
    world.pads.connect(0, xbox);
    world.pads.connect(1, xbox);
    menu().selection = MenuState::controlsEntry;
    enter("menu");
    frame();
    world.pads.setButton(0, confirmButton, true);
    frame();
    ASSERT_TRUE(showing("info"));

    // Leaving lets go of the window, the widgets and the title object, while the selection, the
    // input flag and both slots outlast the screen.
    EXPECT_EQ(menu().window, nullptr);
    EXPECT_TRUE(menu().inputReady);
    EXPECT_EQ(menu().selection, MenuState::controlsEntry);
    EXPECT_EQ(menu().gui.widgetCount(), 0u);
    // The match is played with the pads the menu showed.
    EXPECT_TRUE(InputManager::instance().slot(0).ready());
    EXPECT_TRUE(InputManager::instance().slot(1).ready());
    // The title lives in the shared manager, so emptying the gui would not remove it; leaving has
    // to do that separately.
    EXPECT_EQ(GameObjectManager::instance().find("title"), nullptr);
}

TEST_F(MenuStateTest, BackFromTheInfoScreenEachPadKeepsItsSlot) {
    world.pads.connect(0, xbox);
    // Two different pad models, so that swapped slots would show up in the captions.
    world.pads.connect(1, playstation);
    menu().selection = MenuState::controlsEntry;
    enter("menu");
    frame();
    world.pads.setButton(1, confirmButton, true);
    frame();
    ASSERT_TRUE(showing("info"));
    // Released and given a frame before the return, so no held confirm comes back into the menu.
    world.pads.setButton(1, confirmButton, false);
    frame();
    // Space is what leads from the info screen back to the menu.
    pressKey(sf::Keyboard::Space);
    frame();
    ASSERT_TRUE(showing("menu"));
    frame();

    EXPECT_EQ(caption("p1connect").getText(), "P1: " + xbox + backLeaves);
    EXPECT_EQ(caption("p2connect").getText(), "P2: " + playstation + backLeaves);
    EXPECT_TRUE(highlighted("info"));
    EXPECT_FALSE(highlighted("play"));
}

}  // namespace

// Still sees the fixture and colours above, because an unnamed namespace is visible to the rest of
// its source file.
TEST_F(MenuStateTest, SidewaysOnPlayChoosesTheArenaForTheMatch) {
    world.pads.connect(0, xbox);
    world.pads.connect(1, xbox);
    enter("menu");
    frame();
    ASSERT_EQ(menu().selection, MenuState::playEntry);
    // The axis is set directly, as pushStick moves only the vertical one. One frame at full
    // deflection gives one step.
    world.pads.setAxis(0, PadAxis::LeftX, 1.f);
    frame();
    world.pads.setAxis(0, PadAxis::LeftX, 0.f);
    // Read from the shared instance and not from the menu, so the choice must really be stored
    // there and not just shown in the caption.
    EXPECT_EQ(Arenas::instance().chosen().name, "Cloister");
    EXPECT_EQ(Arenas::instance().chosen().path, "../assets/Cloister.tmx");
    EXPECT_EQ(caption("arena").getText(), "Cloister");

    // Wraps back to the first; on another entry sideways does nothing.
    wait(sf::seconds(0.5));
    world.pads.setAxis(0, PadAxis::LeftX, 1.f);
    frame();
    world.pads.setAxis(0, PadAxis::LeftX, 0.f);
    // One step leads from Crypt to Cloister and a second back to Crypt, so the test counts on
    // exactly two arenas; a third would need another step here.
    EXPECT_EQ(caption("arena").getText(), "Crypt");
    // Off Play, the same push must leave the arena alone. The pause that follows keeps the earlier
    // step from being the reason nothing moves.
    menu().selection = MenuState::controlsEntry;
    wait(sf::seconds(0.5));
    world.pads.setAxis(0, PadAxis::LeftX, 1.f);
    frame();
    EXPECT_EQ(caption("arena").getText(), "Crypt");
}
