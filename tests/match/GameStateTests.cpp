/*
 * Plays matches on a MatchWorld frame by frame and compares what the screen shows with the
 * simulation state behind it. A test starts a match, changes the state through state() to bring a
 * rare moment close, such as the last frame or a bat's spawn, runs some frames and then reads the
 * labels, popups and scene objects. The helpers that touch the simulation need startMatch first
 * and a match still running, since game().match() is null after the end. Scene, input slots,
 * arenas and settings are singletons, so what one step leaves in them is seen by the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/BatFigure.hpp"
#include "core/InputManager.hpp"
#include "core/PlayerColours.hpp"
#include "level/Arenas.hpp"
#include "match/ComputerOpponent.hpp"
#include "match/MatchWorld.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObjectManager.hpp"
#include "settings/CurrentSettings.hpp"
#include "ui/Label.hpp"

namespace {

// What the winner screen shows of the scene: the crypt behind it and both figures.
const std::vector<std::string> winnerScreenScene = {"backdrop", "player1idle", "player2idle"};

// Gives the names in the order in which the scene holds its objects. The comparison with
// winnerScreenScene is exact, so an extra object, a missing one or a different order fails it.
std::vector<std::string> sceneNames() {
    std::vector<std::string> names;
    for (const auto& object : GameObjectManager::instance().objects) {
        names.push_back(object->name);
    }
    return names;
}

// One step of play at 60 frames per second. The pentagram tests allow one such step on top of the
// due time, as things change on screen in whole frames.
const sf::Time frameTime = sf::seconds(1.f / 60.f);
// Pentagram points 3 and 4 of the arena, in window pixels.
const sf::Vector2f pointThree(1260.f, 300.f);
const sf::Vector2f pointFour(1560.f, 300.f);

float distance(sf::Vector2f a, sf::Vector2f b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A stand-in for an online match's session that plays each frame at once
// with this side's input, as a link without delay would.
GameState::Online playedAtOnce() {
    GameState::Online online;
    // readLocal is called once per frame and fills slot 0; slot 1 gets a default SlotInput. The
    // inputs are reported as settled at once, since no frame here is a guess that could be
    // replayed. The lambda captures nothing, so copies of the returned Online stay usable beyond
    // this function.
    online.play = [](sim::MatchSimulation& played,
                     const std::function<sim::SlotInput()>& readLocal) {
        GameState::OnlineFrames frames;
        const sim::MatchSimulation::Inputs inputs{readLocal(), sim::SlotInput{}};
        played.advance(inputs);
        frames.fresh = played.events();
        frames.settled.push_back(inputs);
        frames.finished = played.over();
        return frames;
    };
    return online;
}

// GoogleTest builds a new fixture, and with it a new MatchWorld, for each test. The helpers fetch
// game and state afresh on each call, which matters in tests that play two matches: a reference to
// the first match's state must not be used after that match has ended.
class GameStateTest : public ::testing::Test {
protected:
    ui::Label::Ptr label(const std::string& name) { return game().gui.get<ui::Label>(name); }
    GameState& game() { return match.game(); }
    // Hands out the simulation's own state, so what is written here is what the next frame plays
    // from. Needs a running match, because game().match() is null before and after one.
    sim::MatchState& state() { return game().match()->editState(); }
    // The next frame is the match's last, and the one after it ends the match.
    void endMatch() {
        // With framesLeft at 0 the first frame is still played and the second switches to the end
        // screen. Both have to go ahead, so a paused match must be resumed before this is called.
        state().framesLeft = 0;
        match.frames(2);
    }
    // A bat is spawned in the next frame.
    void spawnNext() { state().framesSinceSpawn = 1000; }
    int figures(const char* name) {
        return static_cast<int>(GameObjectManager::instance().findAll(name).size());
    }
    GameObject* pentagram() { return MatchWorld::object("Pentagram"); }
    // Seconds of play when the hidden pentagram first shows.
    float playUntilThePentagramShows() {
        // A pentagram missing from the scene and one that is there but inactive both count as
        // hidden. The clock bound keeps the loop finite: it gives up at 100 s left, after 20 s of
        // play, and the result of about 20 then fails the callers' limit of just over 10.
        while ((pentagram() == nullptr || !pentagram()->active) && game().secondsLeft() > 100.f) {
            match.frame();
        }
        return 120.f - game().secondsLeft();
    }

    MatchWorld match;
};

// The widgets are read straight after startMatch, before a frame is played. At that point the
// scores show a bare "0" and lie on the players' own positions; the name in front and the place
// above the head come with the frames, as a later test checks.
TEST_F(GameStateTest, InitBuildsTheScoreLabelsTheClockAndOnePopupPerPlayer) {
    match.startMatch();

    auto p1 = label("P1Points");
    auto p2 = label("P2Points");
    auto timer = label("timer");
    // Stops the test if a label is missing, as the lines below dereference all three.
    ASSERT_TRUE(p1 && p2 && timer);
    EXPECT_EQ(p1->getText(), "0");
    EXPECT_EQ(p1->getTextSize(), 42u);
    EXPECT_EQ(p1->getTextColor(), sf::Color(0, 183, 255, 255));
    EXPECT_EQ(p1->getPosition(), state().players[0].body.position);
    EXPECT_EQ(p2->getTextColor(), sf::Color(86, 182, 45, 255));
    // A dark edge keeps them readable over any tile.
    for (const auto& score : {p1, p2}) {
        EXPECT_EQ(score->getOutlineColor(), sf::Color::Black);
        EXPECT_GE(score->getOutlineThickness(), 2.f);
    }
    EXPECT_EQ(p2->getPosition(), state().players[1].body.position);
    EXPECT_EQ(timer->getText(), "");
    EXPECT_EQ(timer->getTextSize(), 40u);
    EXPECT_EQ(timer->getPosition(), sf::Vector2f(890, -3));
    EXPECT_EQ(timer->getTextColor(), sf::Color::White);

    const PointPopup& first = game().popup(0);
    const PointPopup& second = game().popup(1);
    EXPECT_EQ(first.label->getTextColor(), sf::Color(0, 183, 255, 255)) << "player 1's slot";
    EXPECT_EQ(second.label->getTextColor(), sf::Color(86, 182, 45, 255)) << "player 2's colour";
    EXPECT_FALSE(first.active);
    EXPECT_EQ(first.duration, sf::seconds(1));
    EXPECT_TRUE(first.label->getAutoSize());
    // And the pause message, hidden until a pad goes away.
    auto pause = label("pause");
    ASSERT_TRUE(pause);
    EXPECT_FALSE(pause->isVisible());
    EXPECT_FALSE(game().pauseMenu().isOpen());
}

// The level is drawn, the simulation plays it: the match's own timers send
// the pentagram off.
TEST_F(GameStateTest, InitDrawsTheLevelWithItsCandlesAndTheMatchTimesTheFiveRoutes) {
    match.startMatch();

    GameObject* map = MatchWorld::object("map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getScale(), sf::Vector2f(3, 3));

    std::vector<std::uint32_t> due;
    for (const sim::Timer& timer : state().timers) {
        if (timer.action == sim::Timer::Action::StartRoute) {
            due.push_back(timer.due);
        }
    }
    // Timers are due in frames, 60 to a second, so the five routes come at frames 1800, 3600,
    // 4200, 600 and 600. The list follows the order of the timers in the state, not the order in
    // which they fall due.
    EXPECT_EQ(due, (std::vector<std::uint32_t>{30 * 60, 60 * 60, 70 * 60, 10 * 60, 10 * 60}));

    match.frame();
    const auto candles = GameObjectManager::instance().findAll("Candle");
    ASSERT_EQ(candles.size(), 2u);
    for (GameObject* candle : candles) {
        EXPECT_NE(candle->getComponent<AnimationComponent>(), nullptr);
    }
}

TEST_F(GameStateTest, ClockLabelIsEmptyInTheFirstFrameThenCountsDown) {
    match.startMatch();
    EXPECT_EQ(label("timer")->getText(), "") << "the match's update starts in the next frame";

    // The first frame leaves 7199 of the 120 s * 60 = 7200 frames, which is 119.98 s. Seconds are
    // rounded down, so the label goes from empty straight to 1 : 59.
    match.frame();
    EXPECT_EQ(label("timer")->getText(), "1 : 59");

    struct Case {
        int framesBefore;
        const char* text;
    };
    for (const Case& c :
         {Case{3918, "1 : 5"}, Case{24, "0 : 0"}, Case{3601, "1 : 0"}, Case{3599, "0 : 59"}}) {
        // One is added because the frame below uses one up. What is left is cut to whole seconds
        // and shown without a leading zero: 3918 / 60 = 65.3 gives 1 : 5 and 24 / 60 = 0.4 gives 0
        // : 0, while 3601 and 3599 lie on either side of the full minute.
        state().framesLeft = c.framesBefore + 1;
        match.frame();
        EXPECT_EQ(label("timer")->getText(), c.text) << c.framesBefore << " frames left";
    }
}

TEST_F(GameStateTest, MatchEndsInTheFrameAfterTheOnePlayedWithNoneLeft) {
    match.startMatch();
    match.frame();
    state().framesLeft = 0;

    match.frame();
    EXPECT_TRUE(game().match()->over());
    EXPECT_EQ(label("timer")->getText(), "0 : 0");
    EXPECT_EQ(match.states().current, &game()) << "the last frame still belongs to the match";
    // Taken after the last played frame, to be compared once the next one has switched screens.
    // That frame also releases the match, after which secondsLeft() gives the full 120 again.
    const std::uint64_t played = game().playedFrames;

    match.frame();
    EXPECT_EQ(match.states().current, &match.end());
    EXPECT_EQ(game().playedFrames, played) << "the frame that ends it plays nothing";
    EXPECT_EQ(game().secondsLeft(), 120.f);
    EXPECT_EQ(game().match(), nullptr);
}

TEST_F(GameStateTest, WinnerIsReadFromTheScoresAndEqualScoresMakeBothTheWinner) {
    struct Case {
        int p1, p2;
        const char* name;
        int score;
    };
    for (const Case& c : {Case{0, 0, "Both", 0}, Case{4, 4, "Both", 4}, Case{7, 3, "Player 1", 7},
                          Case{2, 9, "Player 2", 9}}) {
        // The four matches run on one MatchWorld, so a winner kept from the case before would be
        // noticed. The scores have to be written after startMatch, which brings a new state, and
        // before endMatch, which passes the result to the end screen.
        match.startMatch();
        state().players[0].score = c.p1;
        state().players[1].score = c.p2;
        endMatch();
        EXPECT_EQ(match.end().winnerName, c.name) << c.p1 << " to " << c.p2;
        EXPECT_EQ(match.end().winnerScore, c.score) << c.p1 << " to " << c.p2;
    }
}

TEST_F(GameStateTest, CleanupLeavesNothingOfTheMatchBehind) {
    match.startMatch();
    spawnNext();
    match.frames(2);
    // Makes sure that there is a bat to clean up. Without it the count of 0 below would hold even
    // if cleanup removed nothing.
    ASSERT_EQ(figures("bird0"), 1);

    endMatch();

    EXPECT_EQ(figures("bird0"), 0);
    EXPECT_EQ(game().gui.widgetCount(), 0u);
    // The popups let go of their labels too, so a label has to be fetched anew in the next match.
    EXPECT_EQ(game().popup(0).label, nullptr);
    EXPECT_TRUE(InputManager::instance().slot(0).ready()) << "the players keep their seats";
    EXPECT_TRUE(InputManager::instance().slot(1).ready());
    EXPECT_EQ(sceneNames(), winnerScreenScene) << "only the winner screen's crypt and figures";
}

// Player 1 on a pad, player 2 the computer at "hard", in the arena chosen in the menu.
TEST_F(GameStateTest, TheWinnerScreensRematchAndMenuKeepTheSeatsTheComputerAndTheArena) {
    Arenas::instance().choose(MatchWorld::fixture("arena.tmx"));
    const std::string arena = Arenas::instance().chosen().path;
    // levelPath can name a level file directly, as the broken level test does. It is emptied so
    // that the arena chosen above decides.
    game().levelPath.clear();
    InputManager& input = InputManager::instance();
    input.bindPads();
    // The second seat has to be freed before join, so that the computer ends up in slot 1. The two
    // raw pointers below serve to compare identity; the slots own the devices.
    input.leave(1);
    input.join(std::make_unique<ComputerOpponent>(ComputerLevel::named("hard"), 7u));
    const InputDevice* pad = input.slot(0).device.get();
    const InputDevice* computer = input.slot(1).device.get();

    struct Case {
        sf::Keyboard::Key key;
        const char* screen;
    };
    for (const Case& c :
         {Case{sf::Keyboard::Enter, "game"}, Case{sf::Keyboard::BackSpace, "menu"}}) {
        SCOPED_TRACE(c.screen);
        match.startMatch();
        // A copy, because the state it comes from is gone once the match ends. Player 1's pad
        // sends nothing in this test, so the rematch has to show that player at this same spot.
        const sf::Vector2f start = state().players[0].body.position;
        match.frame();
        state().players[1].score = 59;
        state().players[0].score = 32;
        endMatch();
        ASSERT_EQ(match.states().current, &match.end());
        EXPECT_EQ(match.end().resultLine, "Player 2 (computer, hard) won, 59 to 32");
        EXPECT_EQ(match.end().playersLine,
                  "Player 1: Pad One   \xC2\xB7   Player 2: computer (hard)");
        // Lets the end screen's settling time pass before the key is tapped. The cast drops a
        // fraction of a frame, and the extra frame makes up for it.
        match.frames(static_cast<int>(EndState::settleSeconds * 60) + 1);

        match.tapKey(c.key);

        EXPECT_EQ(match.states().current, match.states().getState(c.screen));
        EXPECT_EQ(input.slot(0).device.get(), pad);
        // Has to stop the test on a mismatch, because the cast in the next line is valid only if
        // this is still the ComputerOpponent that joined above.
        ASSERT_EQ(input.slot(1).device.get(), computer);
        EXPECT_EQ(static_cast<const ComputerOpponent*>(computer)->level().name, "hard");
        EXPECT_EQ(Arenas::instance().chosen().path, arena);
        // state() needs a running match, which the Enter case has and the BackSpace case, now in
        // the menu, has not.
        if (match.states().current == &game()) {
            EXPECT_EQ(state().players[0].body.position, start) << "the same arena";
            EXPECT_EQ(game().scoreboard().nameLabel(1)->getText(), "computer");
        }
    }
}

// The frame count is what a replay's and the other side's frames go by: a
// rematch counts from its own first frame.
TEST_F(GameStateTest, ARematchCountsItsFramesFromItsOwnStart) {
    match.startMatch();
    match.frames(90);
    // The first match must have counted well beyond 0, or the 0 expected of the rematch would
    // prove nothing.
    ASSERT_GE(game().playedFrames, 90u);
    endMatch();
    match.frames(static_cast<int>(EndState::settleSeconds * 60) + 1);

    // The rematch starts in the frame Enter goes down in, and plays from the next.
    match.key(sf::Keyboard::Enter, true);
    match.frame();
    ASSERT_EQ(match.states().current, &game());
    EXPECT_EQ(game().playedFrames, 0u);
    match.key(sf::Keyboard::Enter, false);
    match.frames(10);
    EXPECT_EQ(game().playedFrames, 10u);
}

// A match played over the network leaves nothing of it to the next one.
TEST_F(GameStateTest, AfterAMatchOverTheNetworkTheNextLocalMatchIsLocal) {
    // Reads the pause menu at the moment of the call, as its entries differ between the online
    // match and the local one.
    const auto entries = [this] {
        std::vector<std::string> texts;
        for (const auto& entry : game().pauseMenu().choices().entries()) {
            texts.push_back(entry->getText());
        }
        return texts;
    };
    // Has to be set before startMatch and serves that one match. The test does not clear it
    // itself, and yet it must be empty once the next match has started.
    game().online = playedAtOnce();
    match.startMatch();
    match.frame();
    match.tapKey(sf::Keyboard::Escape);
    ASSERT_EQ(entries(), (std::vector<std::string>{"Resume", "Leave match", "Quit game"}));
    endMatch();
    EXPECT_EQ(match.end().bothChoicesLead, "menu");
    match.frames(3);

    match.startMatch();
    match.frame();
    EXPECT_FALSE(game().online.has_value());
    sf::Event lost;
    lost.type = sf::Event::LostFocus;
    match.application->handleEvent(lost);
    EXPECT_TRUE(game().pauseMenu().isOpen()) << "focus lost pauses a local match";
    EXPECT_TRUE(game().holdsWorld());
    EXPECT_EQ(entries(), (std::vector<std::string>{"Resume", "Rematch", "Back to menu", "Settings",
                                                   "Quit game"}));
    // P closes the pause that the lost focus opened. The check below stops the test if it is still
    // open, since endMatch counts on its two frames being played.
    match.tapKey(sf::Keyboard::P);
    match.frames(2);
    ASSERT_FALSE(game().pausedByPlayer());
    endMatch();
    ASSERT_EQ(match.states().current, &match.end());
    EXPECT_EQ(match.end().bothChoicesLead, "") << "Rematch and Menu lead where they say";
}

// Online, the session gives each event once and takes back what a frame
// played again no longer gave: its popup goes, and nothing shows it again.
TEST_F(GameStateTest, AnOnlineEventTakenBackHidesItsPopup) {
    sim::MatchEvent points;
    points.kind = sim::MatchEvent::Kind::PointsScored;
    points.subjectKind = sim::MatchEvent::Subject::Knife;
    points.slot = 1;
    points.points = 3;
    points.position = sf::Vector2f(600.f, 400.f);
    // A copy with another frame and subject, so that its id differs from that of points. Both
    // events are for slot 1 and therefore use the same popup, one after the other.
    sim::MatchEvent later = points;
    later.frame = 1;
    later.subject = 9;
    std::vector<GameState::OnlineFrames> script(4);
    script[0].fresh = {points};
    script[1].cancelled = {points.id()};
    script[2].fresh = {later};
    // Taken back once the popup shows another event's points: that one stays.
    script[3].cancelled = {points.id()};
    // Counts the frames to pick the script's entry. The lambda holds next, script and play by
    // reference, and so does the copy stored in game().online, so it may be called only while this
    // test's body runs.
    std::size_t next = 0;
    GameState::Online online = playedAtOnce();
    const auto play = online.play;
    online.play = [&](sim::MatchSimulation& played,
                      const std::function<sim::SlotInput()>& readLocal) {
        // The frame is really played, so the match moves on as usual, and then its own events are
        // swapped for the script's. After the fourth frame no events are reported.
        GameState::OnlineFrames frames = play(played, readLocal);
        // Guessed frames all: none is played for good, any can be taken back.
        frames.settled.clear();
        frames.fresh.clear();
        if (next < script.size()) {
            frames.fresh = script[next].fresh;
            frames.cancelled = script[next].cancelled;
        }
        ++next;
        return frames;
    };
    game().online = online;
    match.startMatch();
    match.frame();
    ASSERT_TRUE(game().popup(1).active);
    EXPECT_TRUE(game().popup(1).label->isVisible());
    match.frame();
    EXPECT_FALSE(game().popup(1).active);
    EXPECT_FALSE(game().popup(1).label->isVisible());
    match.frame();
    EXPECT_TRUE(game().popup(1).label->isVisible());
    match.frame();
    EXPECT_TRUE(game().popup(1).label->isVisible()) << "the later event's popup stays";
}

TEST_F(GameStateTest, PopupShowsThePointsCentredOnThePositionGrowingUpToTheCap) {
    match.startMatch();
    struct Case {
        int points;
        const char* text;
        unsigned int size;
    };
    // The size is 24 + 4 * points, held at 80: 1 point gives 28, 10 give 64, 11 give 68, 14 just
    // reach 80, and 20 would give 104 but stay at 80. The exclamation mark starts at 11 points.
    for (const Case& c : {Case{1, "P1 +1", 28}, Case{10, "P1 +10", 64}, Case{11, "P1 +11!", 68},
                          Case{14, "P1 +14!", 80}, Case{20, "P1 +20!", 80}}) {
        game().showPoints(0, c.points, sf::Vector2f(700, 400));
        const ui::Label& popup = *game().popup(0).label;
        EXPECT_EQ(popup.getText(), c.text);
        EXPECT_EQ(popup.getTextSize(), c.size) << c.points << " points";
        EXPECT_TRUE(popup.isVisible());
        // The position is the label's top left corner, so half the size leads to the centre. As
        // the text size grows with the points, the corner has to move for the centre to stay put.
        const sf::Vector2f centre = popup.getPosition() + popup.getFullSize() / 2.f;
        EXPECT_NEAR(centre.x, 700.f, 1e-3f);
        EXPECT_NEAR(centre.y, 400.f, 1e-3f);
    }
}

TEST_F(GameStateTest, PopupIsHiddenOnceShownForMoreThanASecondAndASecondPopupRestartsIt) {
    const sf::Time quarter = sf::seconds(0.25f);
    match.startMatch();
    // One reference is enough for the whole test, because a new popup rewrites this same label.
    const ui::Label& popup = *game().popup(1).label;

    game().showPoints(1, 2, sf::Vector2f(500, 500));
    // A quarter of a second is exact in binary, so four frames make exactly one second and hit the
    // limit itself. The fifth brings 1.25 s, which is past it.
    match.frames(4, quarter);
    EXPECT_TRUE(popup.isVisible()) << "exactly one second is not yet more than one";
    match.frame(quarter);
    EXPECT_FALSE(popup.isVisible());

    game().showPoints(1, 1, sf::Vector2f(500, 500));
    match.frames(2, quarter);
    // Comes 0.5 s after the popup before it. Without a restart the label would vanish after three
    // more frames, at 1.25 s; with one, the four frames below are just the second it is allowed.
    game().showPoints(1, 3, sf::Vector2f(500, 500));
    match.frames(4, quarter);
    EXPECT_TRUE(popup.isVisible()) << "1.5 s after the first popup, 1 s after the second";
    EXPECT_EQ(popup.getText(), "P2 +3");
    match.frame(quarter);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(GameStateTest, NoTextOfTheMatchIsUnder12PixelsAt1280x800) {
    // The picture letterboxed on a 1280 x 800 display is shown at 1280/1920.
    constexpr float shownScale = 1280.f / 1920.f;
    // At a scale of 2/3, 12 shown pixels need a text size of at least 18. The popups are given 1
    // point because that is their smallest size, 28, and the pause menu is opened so that its
    // texts are measured too.
    match.startMatch();
    match.frame();
    game().showPoints(0, 1, sf::Vector2f(700, 400));
    game().showPoints(1, 1, sf::Vector2f(900, 400));
    match.tapKey(sf::Keyboard::P);
    ASSERT_TRUE(game().pauseMenu().isOpen());
    int texts = 0;
    for (const std::string& name : game().gui.names()) {
        auto label = game().gui.get<ui::Label>(name);
        // get gives null when the name belongs to another kind of widget. Those and empty labels
        // show no text, so they are not counted either.
        if (label == nullptr || label->getText().empty()) {
            continue;
        }
        ++texts;
        EXPECT_GE(static_cast<float>(label->getTextSize()) * shownScale, 12.f)
            << name << " \"" << label->getText() << "\"";
    }
    for (int slot = 0; slot < 2; ++slot) {
        ++texts;
        const ui::Label& popup = *game().popup(slot).label;
        EXPECT_GE(static_cast<float>(popup.getTextSize()) * shownScale, 12.f)
            << "popup " << popup.getText();
    }
    // Fails if the loop found next to nothing to measure: the popups account for 2, so at least 7
    // texts have to come from the gui.
    EXPECT_GT(texts, 8);
}

// A knife that carried nothing shows no "+0".
TEST_F(GameStateTest, NoPointsOrSomeoneNotInTheMatchShowNothing) {
    match.startMatch();
    // The first two pairs are real players with zero points; the other two carry points for slots
    // on either side of the valid 0 and 1.
    for (const auto& [slot, points] :
         {std::pair{0, 0}, std::pair{1, 0}, std::pair{5, 5}, std::pair{-1, 5}}) {
        game().showPoints(slot, points, sf::Vector2f(100, 100));
    }
    EXPECT_FALSE(game().popup(0).active);
    EXPECT_FALSE(game().popup(1).active);
}

TEST_F(GameStateTest, ScoreLabelsFloatCentredEightyPixelsAboveThePlayers) {
    match.startMatch();
    match.frame();
    state().players[1].score = 12;
    state().players[1].body.position = {1000, 500};

    match.frame();

    auto p2 = label("P2Points");
    EXPECT_EQ(p2->getText(), "P2 12") << "whose score it is, also without colour";
    const sf::Vector2f size = p2->getFullSize();
    // Half the label's width and height are taken off because its position is the top left corner.
    // The text's centre thus lies at 1000, 420, however long the score is.
    EXPECT_EQ(p2->getPosition(), sf::Vector2f(1000 - size.x / 2, 500 - 80 - size.y / 2));
}

// Large, in the players' colours, named, either side of the clock.
TEST_F(GameStateTest, TheScoreboardShowsBothScoresBesideTheClock) {
    match.startMatch();
    match.frame();
    state().players[0].score = 7;
    state().players[1].score = 123;
    match.frame();

    const Scoreboard& board = game().scoreboard();
    const auto timer = label("timer");
    const float clockLeft = timer->getPosition().x;
    const float clockRight = clockLeft + timer->getFullSize().x;
    struct Side {
        int player;
        const char* name;
        const char* score;
    };
    for (const Side& side : {Side{0, "P1", "7"}, Side{1, "P2", "123"}}) {
        SCOPED_TRACE(side.name);
        const ui::Label* score = board.scoreLabel(side.player);
        const ui::Label* name = board.nameLabel(side.player);
        EXPECT_EQ(score->getText(), side.score);
        EXPECT_EQ(name->getText(), side.name);
        EXPECT_GT(score->getTextSize(), timer->getTextSize());
        EXPECT_EQ(score->getTextColor(), playerColours::of(side.player));
        EXPECT_EQ(name->getTextColor(), playerColours::of(side.player));
        EXPECT_LT(score->getPosition().y, 40.f) << "at the top";
        // Score and name are measured as one block. For player 1 its right edge must lie less than
        // 60 pixels left of the clock, for player 2 its left edge less than 60 pixels right of it,
        // so that "123" may neither touch the clock nor push the block away.
        const float left = std::min(score->getPosition().x, name->getPosition().x);
        const float right = std::max(score->getPosition().x + score->getFullSize().x,
                                     name->getPosition().x + name->getFullSize().x);
        if (side.player == 0) {
            EXPECT_LT(right, clockLeft);
            EXPECT_GT(right, clockLeft - 60.f) << "beside the clock";
        } else {
            EXPECT_GT(left, clockRight);
            EXPECT_LT(left, clockRight + 60.f) << "beside the clock";
        }
        EXPECT_GT(left, 0.f);
        EXPECT_LT(right, 1920.f);
    }
}

// Each bat of the match is drawn while it is about, named by its count.
TEST_F(GameStateTest, BatsShowAsFiguresNamedByTheirCountWithinAMatchAndAgainInTheNext) {
    match.startMatch();
    for (int i = 0; i < 2; ++i) {
        spawnNext();
        match.frame();
    }
    ASSERT_EQ(figures("bird0"), 1);
    ASSERT_EQ(figures("bird1"), 1);
    EXPECT_NE(MatchWorld::object("bird1")->getComponent<BatFigure>(), nullptr);
    // Its figure goes when the bat goes.
    for (sim::BirdState& bird : state().birds) {
        if (bird.alive && bird.serial == 0) {
            bird.doomed = true;
        }
    }
    match.frames(2);
    EXPECT_EQ(figures("bird0"), 0);
    EXPECT_EQ(figures("bird1"), 1);
    endMatch();

    match.startMatch();
    spawnNext();
    match.frames(2);
    // The count starts again at 0: the new match's first bat is bird0, although the match before
    // got as far as bird1.
    EXPECT_EQ(figures("bird0"), 1);
    EXPECT_EQ(figures("bird1"), 0);
}

TEST_F(GameStateTest, ABatSpawnedInTheLastFrameStaysOutOfTheEndScreen) {
    match.startMatch();
    match.frame();
    spawnNext();
    state().framesLeft = 0;

    match.frame();
    match.frame();

    ASSERT_EQ(match.states().current, &match.end());
    EXPECT_EQ(MatchWorld::object("bird0"), nullptr);
    // Looks at the objects waiting to be added as well as at the scene. The three frames after it
    // would bring to light a bat that was added late.
    EXPECT_TRUE(GameObjectManager::instance().newObjects.empty());
    match.frames(3);
    EXPECT_EQ(sceneNames(), winnerScreenScene) << "only the winner screen's crypt and figures";
}

TEST_F(GameStateTest, AKnifeThrownInTheLastFrameStaysOutOfTheEndScreen) {
    match.startMatch();
    match.playFor(1.f);
    // With 1 left, two more frames are played: the first takes the count to 0 and the second is
    // the last. Stick and trigger are set ahead of both, so the knife is in the air when the third
    // frame ends the match.
    state().framesLeft = 1;
    match.world.pads.setAxis(0, MatchWorld::aimY, -1.f);
    match.world.pads.setAxis(0, MatchWorld::throwTrigger, 1.f);
    match.frame();
    match.frame();
    ASSERT_EQ(figures("proj"), 1) << "it flies in the last frame";

    match.frame();

    ASSERT_EQ(match.states().current, &match.end());
    EXPECT_EQ(MatchWorld::object("proj"), nullptr);
    match.frames(3);
    EXPECT_EQ(sceneNames(), winnerScreenScene) << "only the winner screen's crypt and figures";
}

TEST_F(GameStateTest, AtTenSecondsThePentagramShowsUpAtPointFourNotThree) {
    match.startMatch();
    const float shownAt = playUntilThePentagramShows();

    // The earliest routes are due at frame 600, which is 10 s. The upper limit allows one frame
    // more, about 10.018 s with the rounding margin.
    EXPECT_GE(shownAt, 10.f - 1e-3f);
    EXPECT_LT(shownAt, 10.f + frameTime.asSeconds() + 1e-3f);
    // Placed on point 4, then carried one frame toward point 5 at 50 px/s.
    EXPECT_LT(distance(pentagram()->getPosition(), pointFour), 1.f);
    EXPECT_GT(distance(pentagram()->getPosition(), pointThree), 299.f);
}

TEST_F(GameStateTest, RouteTimersOfAnEndedMatchLeaveTheNextMatchAlone) {
    match.startMatch();
    match.playFor(5.f);
    endMatch();
    match.frames(3);

    match.startMatch();
    const float shownAt = playUntilThePentagramShows();

    EXPECT_GE(shownAt, 10.f - 1e-3f) << "the first match's routes fell due at about 5 s";
    EXPECT_LT(shownAt, 10.f + frameTime.asSeconds() + 1e-3f);
    EXPECT_LT(distance(pentagram()->getPosition(), pointFour), 1.f);
}

TEST_F(GameStateTest, RouteTimersDoNothingOnAnotherScreen) {
    match.startMatch();
    match.playFor(1.f);
    endMatch();
    // Together with the 60 frames played, these 660 make 12 s, past the 10 s of the earliest
    // routes.
    EXPECT_NO_THROW(match.frames(11 * 60)) << "the routes fall due on the end screen";
    EXPECT_EQ(MatchWorld::object("Pentagram"), nullptr);
}

// A broken level shows its problems instead of a match, and the players get back to the menu.
TEST_F(GameStateTest, BrokenLevelListsItsProblemsAndLeadsBackToTheMenu) {
    struct Case {
        const char* level;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {"no-such-level.tmx", {"cannot be opened"}},
        {"incomplete.tmx", {"\"Player 2\"", "\"Pentagram\"", "\"map\""}},
        // Read, it would never end.
        {"/dev/zero", {"not a regular file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A name with a leading slash is used as it stands; the others are looked up among the
        // fixtures.
        game().levelPath = c.level[0] == '/' ? c.level : MatchWorld::fixture(c.level);
        ::testing::internal::CaptureStderr();
        // A broken level must be reported, not thrown. Standard error is captured around this call
        // because the problems are printed there as well as shown in the label.
        ASSERT_NO_THROW(match.startMatch());
        const std::string printed = ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(match.states().current, &game());
        EXPECT_TRUE(LevelCheck::hasErrors(game().levelProblems));
        auto label = game().gui.get<ui::Label>("LevelProblems");
        ASSERT_NE(label, nullptr);
        const std::string shown = label->getText();
        EXPECT_NE(shown.find(c.level), std::string::npos) << shown;
        EXPECT_NE(printed.find(c.level), std::string::npos) << printed;
        for (const std::string& part : c.named) {
            EXPECT_NE(shown.find(part), std::string::npos) << shown;
        }
        EXPECT_EQ(MatchWorld::object("Player 1"), nullptr);
        // A button still held from the menu does not leave at once.
        match.world.pads.setButton(0, PadButton::South, true);
        // The held button changes nothing for half a second and has led to the menu after 1.5 s at
        // the latest. It is let go at the end of the loop, so the next case starts with it up.
        EXPECT_NO_THROW(match.frames(30));
        EXPECT_EQ(match.states().current, &game()) << "left before the list could be read";
        match.frames(60);
        EXPECT_EQ(match.states().current, match.states().getState("menu"));
        match.world.pads.setButton(0, PadButton::South, false);
    }
}

}  // namespace

namespace {

// A newcomer learns the trick in the first match; nobody is told twice.
TEST_F(GameStateTest, TheFirstMatchEverTellsHowScoringWorksForTenSecondsAndOnlyOnce) {
    // The tip depends on this flag in the shared settings, so the test makes sense only if it is
    // still unset.
    ASSERT_FALSE(CurrentSettings::instance().values().scoringTipSeen);
    match.startMatch();
    auto tip = label("tip");
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_NE(tip->getText().find("One knife carries every bat"), std::string::npos);
    // Set as soon as the tip is up, not after its ten seconds, so a first match broken off early
    // uses it up as well.
    EXPECT_TRUE(CurrentSettings::instance().values().scoringTipSeen);
    match.playFor(9.5f);
    EXPECT_TRUE(tip->isVisible());
    // Brings the time to 10.5 s, just past the ten. The label is hidden rather than destroyed
    // here, while the second match below has no such label at all.
    match.playFor(1.f);
    EXPECT_FALSE(tip->isVisible());
    endMatch();

    match.startMatch();
    EXPECT_EQ(label("tip"), nullptr);
}

}  // namespace
