/*
 * Pauses a running match in different ways and checks that its clock, scene and timers stand
 * still, the music drops to a quarter of its volume, and play goes on from the same point. Input
 * goes in as window events or fake pad states and is picked up by the next frame, so presses and
 * frames alternate. Resuming takes two steps: the menu closes first, and the match stays paused
 * until held keys, buttons and sticks are let go. Further tests walk through the pause menu's
 * entries, with keys or the mouse, and check which screen, seats and score remain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"
#include "core/SoundManager.hpp"
#include "core/TimerManager.hpp"
#include "match/ComputerOpponent.hpp"
#include "match/MatchWorld.hpp"
#include "scene/AssetFolder.hpp"
#include "settings/CurrentSettings.hpp"
#include "ui/Label.hpp"

namespace {

const sf::Time frameTime = sf::seconds(1.f / 60.f);
constexpr float musicVolume = 75.f;
// What the music plays at, its headroom taken.
constexpr float musicHeard = musicVolume * SoundManager::musicShare;

// Counts the knives by their scene objects, so it sees what is on screen and not the simulation's
// own list.
int knives() {
    return static_cast<int>(GameObjectManager::instance().findAll("proj").size());
}

// A match on the two test pads, a second into play.
class PauseTest : public ::testing::Test {
public:
    // Public, as the helpers and the match below are, because lambdas in a test reach them through
    // a PauseTest reference, which protected members would not allow.
    void SetUp() override {
        match.startMatch();
        match.playFor(1.f);
    }

    GameState& game() { return match.game(); }
    FakeGamepadBackend& pads() { return match.world.pads; }
    sf::Vector2f playerTwoAt() { return MatchWorld::object("Player 2")->getPosition(); }
    // The middle of a pause menu entry, in the picture.
    sf::Vector2f entryMiddle(int entry) {
        const auto& box =
            game().pauseMenu().choices().entries().at(static_cast<std::size_t>(entry));
        return box->getPosition() + box->getSize() / 2.f;
    }
    void moveMouse(sf::Vector2f point) {
        // Window events carry pixels while the tests think in picture coordinates, so the point is
        // converted first.
        const sf::Vector2i pixel = match.application->window->mapCoordsToPixel(point);
        sf::Event event;
        event.type = sf::Event::MouseMoved;
        event.mouseMove = sf::Event::MouseMoveEvent{pixel.x, pixel.y};
        match.application->handleEvent(event);
    }
    void mouseButton(bool down) {
        // Clicks where the pointer was last reported, so moveMouse has to come first.
        const sf::Vector2i pixel =
            match.application->window->mapCoordsToPixel(InputManager::instance().pointer());
        sf::Event event;
        event.type = down ? sf::Event::MouseButtonPressed : sf::Event::MouseButtonReleased;
        event.mouseButton = sf::Event::MouseButtonEvent{sf::Mouse::Left, pixel.x, pixel.y};
        match.application->handleEvent(event);
    }
    // The pause menu's entry chosen with the keys, as a player would.
    void choose(int entry) {
        // Counts down from the first entry, so the menu must have just been opened with that entry
        // highlighted. Entry 3 takes three taps of Down and then Enter, each tap being a frame
        // held and a frame released.
        for (int step = 0; step < entry; ++step) {
            match.tapKey(sf::Keyboard::Down);
        }
        match.tapKey(sf::Keyboard::Enter);
    }

    MatchWorld match;
};

// One way to pause: hold is called with true to start it and with false to let go, so a test can
// keep the key down through the pause.
struct PauseWay {
    const char* name;
    std::function<void(MatchWorld&, bool down)> hold;
};

// GoogleTest finds this by its name and signature and prints the way's name in failures instead of
// raw bytes.
void PrintTo(const PauseWay& way, std::ostream* os) {
    *os << way.name;
}

class PauseWayTest : public PauseTest, public ::testing::WithParamInterface<PauseWay> {};

TEST_P(PauseWayTest, StopsTheClockTheSceneAndTheMusicUntilResumedThenTheClockRunsOnExactly) {
    ASSERT_TRUE(
        SoundManager::instance().playMusic(AssetFolder::path("Sound/dark.wav"), musicVolume));
    // Player 2 walks, and keeps the stick pushed through the pause.
    pads().setAxis(1, PadAxis::LeftX, 1.f);
    // Player 2 is walking before the pause comes, so a position that stays the same afterwards
    // means something.
    match.frame();
    GetParam().hold(match, true);
    match.frame();
    ASSERT_TRUE(game().pausedByPlayer());
    EXPECT_TRUE(game().pauseMenu().isOpen());
    EXPECT_TRUE(match.application->window->isOpen());
    const float clock = game().secondsLeft();
    const sf::Vector2f stood = playerTwoAt();
    // A timer that ran out during the pause would leave the list, so an unchanged size shows that
    // none did.
    const std::size_t timers = TimerManager::instance().timers.size();

    // The key that paused stays down for two seconds; neither holding it nor letting it go may
    // resume the match.
    match.frames(120);
    GetParam().hold(match, false);
    match.frame();
    EXPECT_EQ(game().secondsLeft(), clock);
    EXPECT_EQ(playerTwoAt(), stood);
    EXPECT_EQ(TimerManager::instance().timers.size(), timers);
    // With a headroom share of 1 this would be 75 / 4 = 18.75; the share scales both volumes
    // alike.
    EXPECT_FLOAT_EQ(SoundManager::instance().music->getVolume(), musicHeard / 4.f);

    // "Resume" is highlighted; the stick still held keeps the match waiting.
    match.tapKey(sf::Keyboard::Enter);
    EXPECT_FALSE(game().pauseMenu().isOpen());
    // The menu is closed but the match is not yet running: player 2's stick, pushed since before
    // the pause, counts as held input.
    match.frames(30);
    EXPECT_TRUE(game().pausedByPlayer());
    EXPECT_EQ(game().secondsLeft(), clock);
    EXPECT_EQ(playerTwoAt(), stood);

    pads().setAxis(1, PadAxis::LeftX, 0.f);
    match.frame();
    EXPECT_FALSE(game().pausedByPlayer());
    EXPECT_EQ(game().secondsLeft(), clock) << "the frame that resumes still stands still";
    EXPECT_FLOAT_EQ(SoundManager::instance().music->getVolume(), musicHeard);
    // Counts whole frames instead of seconds, so a frame skipped or played twice after the pause
    // shows up at once.
    int expected = game().framesLeft();
    for (int frame = 0; frame < 10; ++frame) {
        match.frame();
        --expected;
        ASSERT_EQ(game().framesLeft(), expected) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PauseWayTest,
    ::testing::Values(
        PauseWay{"Escape", [](MatchWorld& m, bool down) { m.key(sf::Keyboard::Escape, down); }},
        PauseWay{"P", [](MatchWorld& m, bool down) { m.key(sf::Keyboard::P, down); }},
        PauseWay{"Start", [](MatchWorld& m,
                             bool down) { m.world.pads.setButton(0, PadButton::Start, down); }},
        PauseWay{"FocusLost",
                 [](MatchWorld& m, bool down) {
                     // The event is sent once; letting go sends nothing, as there is no key to
                     // release.
                     if (down) {
                         sf::Event lost;
                         lost.type = sf::Event::LostFocus;
                         m.application->handleEvent(lost);
                     }
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseTest, PausedTimeBringsThePentagramNoSooner) {
    match.tapKey(sf::Keyboard::P);
    // Twenty seconds of pause, twice the pentagram's wait, so a timer that ran on would bring it
    // out as soon as play resumes.
    match.frames(20 * 60);
    match.tapKey(sf::Keyboard::P);
    match.frame();
    ASSERT_FALSE(game().pausedByPlayer());

    GameObject* pentagram = MatchWorld::object("Pentagram");
    // The limit ends the loop after 20 seconds of play, with 100 left of 120, so a pentagram that
    // never appears fails the checks below instead of hanging the test.
    while (!pentagram->active && game().secondsLeft() > 100.f) {
        match.frame();
    }
    const float shownAt = 120.f - game().secondsLeft();
    EXPECT_GE(shownAt, 10.f - 1e-3f) << "its first route waits 10 s of play";
    // Play advances in whole frames, so it may appear up to one frame late, but not sooner.
    EXPECT_LT(shownAt, 10.f + frameTime.asSeconds() + 1e-3f);
}

TEST_F(PauseTest, EscapeTwiceAsksToQuitAndTheFocusLostWhileResumingPausesAgain) {
    match.tapKey(sf::Keyboard::Escape);
    ASSERT_TRUE(match.application->window->isOpen());
    ASSERT_TRUE(game().pauseMenu().isOpen());
    // "Resume", its Enter still held when the window loses the focus: the
    // keys read as let go then, and must not resume the match unattended.
    match.key(sf::Keyboard::Enter, true);
    match.frame();
    ASSERT_FALSE(game().pauseMenu().isOpen());
    sf::Event lost;
    lost.type = sf::Event::LostFocus;
    match.application->handleEvent(lost);
    match.frames(3);
    EXPECT_TRUE(game().pauseMenu().isOpen());

    // Escape while paused asks; Escape again stays, paused.
    match.tapKey(sf::Keyboard::Escape);
    EXPECT_TRUE(match.application->window->isOpen());
    EXPECT_TRUE(game().pauseMenu().quitQuestion().isOpen());
    match.tapKey(sf::Keyboard::Escape);
    EXPECT_TRUE(match.application->window->isOpen());
    EXPECT_FALSE(game().pauseMenu().quitQuestion().isOpen());
    EXPECT_TRUE(game().pauseMenu().isOpen());

    // While it asks, P resumes nothing; Enter quits.
    match.tapKey(sf::Keyboard::Escape);
    match.tapKey(sf::Keyboard::P);
    EXPECT_TRUE(game().pauseMenu().isOpen());
    ASSERT_TRUE(game().pauseMenu().quitQuestion().isOpen());
    // Goes last because accepting the question closes the window.
    match.tapKey(sf::Keyboard::Enter);
    EXPECT_FALSE(match.application->window->isOpen());
}

// Players seated on the keyboard choose "Resume" with a press that also
// throws: with the arrow keys' Right Ctrl, or a click for the mouse player,
// aiming away from the player.
TEST_F(PauseTest, TheResumingPressThrowsNoKnife) {
    struct Case {
        const KeyboardLayout& layout;
        std::function<void(PauseTest&, bool down)> resume;
    };
    const Case cases[] = {
        {KeyboardLayout::arrowKeys(),
         [](PauseTest& t, bool down) { t.match.key(sf::Keyboard::RControl, down); }},
        {KeyboardLayout::withMouse(),
         [](PauseTest& t, bool down) {
             // Called again for the release, this puts the pointer back on the same entry, so
             // press and release happen in one place.
             t.moveMouse(t.entryMiddle(0));
             t.mouseButton(down);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout.name);
        // Leaves the match before its seats are emptied, so the next one starts with the keyboard
        // player alone.
        match.states().switchState("bench");
        InputManager::instance().clearControllers();
        InputManager::instance().join(std::make_unique<KeyboardDevice>(c.layout));
        match.startMatch();
        match.playFor(1.f);
        // Aims right, and the pointer lies right of the player too.
        match.tapKey(sf::Keyboard::L);
        // Both layouts get an aim to the right: the key press serves the arrow keys, the pointer
        // the mouse player. A throw on resuming would therefore have a direction to fly in.
        moveMouse(MatchWorld::object("Player 1")->getPosition() + sf::Vector2f(300.f, 0.f));
        match.frame();
        // Makes sure that aiming alone threw nothing, so a knife found later would come from the
        // resuming press.
        ASSERT_EQ(knives(), 0);

        match.tapKey(sf::Keyboard::P);
        ASSERT_TRUE(game().pauseMenu().isOpen());
        c.resume(*this, true);
        match.frames(10);
        EXPECT_FALSE(game().pauseMenu().isOpen());
        EXPECT_TRUE(game().pausedByPlayer()) << "waits while the press is held";
        c.resume(*this, false);
        // Half a second after the release, time enough for a press kept back during the pause to
        // show as a knife.
        match.frames(30);
        EXPECT_FALSE(game().pausedByPlayer());
        EXPECT_EQ(knives(), 0);
    }
}

TEST_F(PauseTest, PauseMenuRematchesGoesBackToTheMenuOrQuitsKeepingTheSeats) {
    ASSERT_TRUE(
        SoundManager::instance().playMusic(AssetFolder::path("Sound/dark.wav"), musicVolume));
    InputManager& input = InputManager::instance();
    // Player 2 is the computer at "hard".
    match.states().switchState("bench");
    input.leave(1);
    input.join(std::make_unique<ComputerOpponent>(ComputerLevel::named("hard"), 7u));
    match.startMatch();
    // Kept as plain addresses to compare later: the seats must hold the very same devices, not new
    // ones of the same kind.
    const InputDevice* pad = input.slot(0).device.get();
    const InputDevice* computer = input.slot(1).device.get();
    ASSERT_NE(dynamic_cast<const ComputerOpponent*>(computer), nullptr);
    EXPECT_EQ(game().scoreboard().nameLabel(1)->getText(), "computer");

    struct Case {
        int entry;
        const char* screen;
        bool open;
    };
    // Entry 1 starts a rematch, 2 goes to the menu and 4 quits. Quitting comes last because it
    // closes the window the other cases need; entry 3, the settings, has its own test.
    for (const Case& c : {Case{1, "game", true}, Case{2, "menu", true}, Case{4, "game", false}}) {
        SCOPED_TRACE(c.entry);
        // Entered from the menu, or already started over.
        match.startMatch();
        const int number = game().matchNumber();
        match.playFor(2.f);
        // A score that is not zero, so the rematch has something to reset.
        match.state().players[0].score = 5;
        match.tapKey(sf::Keyboard::Escape);
        choose(c.entry);

        EXPECT_EQ(match.states().current, match.states().getState(c.screen));
        EXPECT_EQ(match.application->window->isOpen(), c.open);
        EXPECT_EQ(input.slot(0).device.get(), pad);
        EXPECT_EQ(input.slot(1).device.get(), computer);
        // Rematch and menu bring the music back to full volume, while quitting leaves it lowered
        // as it was during the pause.
        EXPECT_FLOAT_EQ(SoundManager::instance().music->getVolume(),
                        c.open ? musicHeard : musicHeard / 4.f);
        if (c.entry == 1) {
            EXPECT_EQ(game().matchNumber(), number + 1);
            // The tap of Enter that chose the rematch runs two frames, so a little of the 120
            // seconds may already be gone.
            EXPECT_GT(game().secondsLeft(), 119.f);
            EXPECT_FALSE(game().pausedByPlayer());
            EXPECT_EQ(match.state().players[0].score, 0);
            EXPECT_EQ(game().scoreboard().nameLabel(1)->getText(), "computer");
        }
    }
}

TEST_F(PauseTest, AClickOnAnEntryChoosesItAndThePointerHighlights) {
    match.tapKey(sf::Keyboard::P);
    moveMouse(entryMiddle(2));
    match.frame();
    EXPECT_EQ(game().pauseMenu().choices().selection(), 2);

    // At the height of entry 1 but 600 to its right, so a hit test that looked at the height alone
    // would take this click for a choice.
    moveMouse(entryMiddle(1) + sf::Vector2f(600.f, 0.f));
    mouseButton(true);
    match.frame();
    mouseButton(false);
    match.frame();
    EXPECT_TRUE(game().pauseMenu().isOpen()) << "a click beside the entries chooses nothing";

    moveMouse(entryMiddle(2));
    mouseButton(true);
    // The press alone chooses; the button is still down when the menu screen is reached.
    match.frame();
    EXPECT_EQ(match.states().current, match.states().getState("menu"));
}

TEST_F(PauseTest, APadPulledOutWhilePausedWaitsForItsPlayerAlone) {
    match.tapKey(sf::Keyboard::Escape);
    // The pause menu is open at this moment and has to give way to the message about the lost pad,
    // while the match stays paused.
    pads().disconnect(0);
    match.frames(2);
    EXPECT_TRUE(game().paused);
    EXPECT_FALSE(game().pauseMenu().isOpen());
    EXPECT_EQ(game().gui.get<ui::Label>("pause")->getText(), "P1: reconnect your gamepad");
}

}  // namespace

// "Settings" opens the settings over the paused match; Escape or "Back"
// returns to the pause menu, the match where it was.
TEST_F(PauseTest, SettingsFromThePauseMenuReturnToThePausedMatch) {
    const int number = game().matchNumber();
    // Not constant, because play goes on for a while between the two rounds and the second one
    // compares with a new value.
    float clock = game().secondsLeft();
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape);
        match.tapKey(sf::Keyboard::Escape);
        choose(3);
        ASSERT_TRUE(game().settingsPanel().isOpen());
        EXPECT_FALSE(game().pauseMenu().isOpen());
        EXPECT_TRUE(game().holdsWorld());
        // Time spent in the settings must not reach the match clock, which is compared after
        // closing them.
        match.frames(10);
        if (byEscape) {
            match.tapKey(sf::Keyboard::Escape);
        } else {
            // Walks from the first entry down to "Back", with the count taken from the panel
            // itself so that it follows when entries are added.
            for (int entry = 0; entry < SettingsPanel::backEntry; ++entry) {
                match.tapKey(sf::Keyboard::Down);
            }
            match.tapKey(sf::Keyboard::Enter);
        }
        EXPECT_FALSE(game().settingsPanel().isOpen());
        EXPECT_TRUE(game().pauseMenu().isOpen());
        EXPECT_TRUE(match.application->window->isOpen());
        EXPECT_EQ(match.states().current, match.states().getState("game"));
        EXPECT_EQ(game().matchNumber(), number);
        EXPECT_FLOAT_EQ(game().secondsLeft(), clock);
        EXPECT_EQ(game().pauseMenu().choices().selection(), 3) << "as it was left";
        // Resumes play, so the second round again opens the pause menu from a running match.
        match.tapKey(sf::Keyboard::P);
        match.frames(30);
        clock = game().secondsLeft();
    }
}

TEST(MatchLengthTest, AMatchLastsAsLongAsTheSettingsSay) {
    MatchWorld match;
    Settings shorter;
    shorter.matchSeconds = 60;
    // Changed before the match starts, since the length is read back right after the start, with
    // no frame run that could shorten it.
    CurrentSettings::instance().change(shorter);
    match.startMatch();
    EXPECT_FLOAT_EQ(match.game().secondsLeft(), 60.f);
}
