#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "actors/Bird.hpp"
#include "core/InputManager.hpp"
#include "core/TimerManager.hpp"
#include "level/Arenas.hpp"
#include "match/ComputerOpponent.hpp"
#include "match/MatchWorld.hpp"
#include "match/Pentagram.hpp"
#include "physics/RigidBody.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObjectManager.hpp"
#include "ui/Label.hpp"

namespace {

const sf::Time frameTime = sf::seconds(1.f / 60.f);
// Pentagram points 3 and 4 of the arena, in window pixels.
const sf::Vector2f pointThree(1260.f, 300.f);
const sf::Vector2f pointFour(1560.f, 300.f);

float distance(sf::Vector2f a, sf::Vector2f b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

class GameStateTest : public ::testing::Test {
protected:
    ui::Label::Ptr label(const std::string& name) { return game().gui.get<ui::Label>(name); }
    GameState& game() { return match.game(); }
    // Ends the match in the next frame, as a clock that has run out does.
    void endMatch() {
        game().framesLeft = -1;
        match.frame();
    }
    GameObject* pentagram() { return MatchWorld::object("Pentagram"); }
    // Seconds of play when the hidden pentagram first shows.
    float playUntilThePentagramShows() {
        while (pentagram() != nullptr && !pentagram()->active && game().secondsLeft() > 100.f) {
            match.frame();
        }
        return 120.f - game().secondsLeft();
    }

    MatchWorld match;
};

TEST_F(GameStateTest, InitBuildsTheScoreLabelsTheClockAndOnePopupPerPlayer) {
    match.startMatch();

    auto p1 = label("P1Points");
    auto p2 = label("P2Points");
    auto timer = label("timer");
    ASSERT_TRUE(p1 && p2 && timer);
    EXPECT_EQ(p1->getText(), "0");
    EXPECT_EQ(p1->getTextSize(), 42u);
    EXPECT_EQ(p1->getTextColor(), sf::Color(0, 183, 255, 255));
    EXPECT_EQ(p1->getPosition(), MatchWorld::object("Player 1")->getPosition());
    EXPECT_EQ(p2->getTextColor(), sf::Color(86, 182, 45, 255));
    // A dark edge keeps them readable over any tile.
    for (const auto& score : {p1, p2}) {
        EXPECT_EQ(score->getOutlineColor(), sf::Color::Black);
        EXPECT_GE(score->getOutlineThickness(), 2.f);
    }
    EXPECT_EQ(p2->getPosition(), MatchWorld::object("Player 2")->getPosition());
    EXPECT_EQ(timer->getText(), "");
    EXPECT_EQ(timer->getTextSize(), 40u);
    EXPECT_EQ(timer->getPosition(), sf::Vector2f(890, -3));
    EXPECT_EQ(timer->getTextColor(), sf::Color::White);

    ASSERT_EQ(game().pointPopups.size(), 2u);
    const PointPopup& first = game().pointPopups.at(MatchWorld::player("Player 1"));
    const PointPopup& second = game().pointPopups.at(MatchWorld::player("Player 2"));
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

TEST_F(GameStateTest, InitSetsUpTheLevelBodyTheCandlesAndTheFiveRoutesInOrder) {
    match.startMatch();

    GameObject* map = MatchWorld::object("map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getScale(), sf::Vector2f(3, 3));
    const RigidBody* body = map->getComponent<RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->layer, 1);
    EXPECT_EQ(std::count(body->ignoredLayers.begin(), body->ignoredLayers.end(), 2), 1);

    struct Route {
        float delay;
        float speed;
        std::vector<int> points;
    };
    const std::vector<Route> routes = {{30, 150, {2, 3, 2, 3}},
                                       {60, 50, {1, 2, 1, 2, 1, 2}},
                                       {70, 150, {0, 1, 0, 1}},
                                       {10, 50, {3, 4, 3, 4}},
                                       {10, 50, {4, 5, 4, 5}}};
    std::vector<Timer> timers = TimerManager::instance().timers;
    ASSERT_EQ(timers.size(), routes.size());
    Pentagram* travelling = pentagram()->getComponent<Pentagram>();
    for (std::size_t i = 0; i < routes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "route " << i + 1);
        EXPECT_EQ(timers[i].delay.asSeconds(), routes[i].delay);
        // Each route starts on its own first point at its own speed.
        timers[i].callback();
        EXPECT_EQ(travelling->speed, routes[i].speed);
        EXPECT_EQ(travelling->route, routes[i].points);
        EXPECT_EQ(pentagram()->getPosition(),
                  travelling->routePoints[static_cast<std::size_t>(routes[i].points[0])]);
    }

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

    match.frame();
    EXPECT_EQ(label("timer")->getText(), "1 : 59");

    struct Case {
        int framesBefore;
        const char* text;
    };
    for (const Case& c :
         {Case{3918, "1 : 5"}, Case{24, "0 : 0"}, Case{3601, "1 : 0"}, Case{3599, "0 : 59"}}) {
        game().framesLeft = c.framesBefore + 1;
        match.frame();
        EXPECT_EQ(label("timer")->getText(), c.text) << c.framesBefore << " frames left";
    }
}

TEST_F(GameStateTest, MatchEndsInTheFirstFrameThatBeginsWithLessThanZeroLeft) {
    match.startMatch();
    game().framesLeft = 0;

    match.frame();
    EXPECT_LT(game().framesLeft, 0);
    EXPECT_EQ(label("timer")->getText(), "0 : 0");
    EXPECT_EQ(match.states().current, &game()) << "the last frame still belongs to the match";

    match.frame();
    EXPECT_EQ(match.states().current, &match.end());
    EXPECT_EQ(game().secondsLeft(), 120.f);
    EXPECT_EQ(game().birdSpawnTimer, 0.f);
    EXPECT_EQ(game().birdSpawnInterval, 3.f);
}

TEST_F(GameStateTest, WinnerIsReadFromTheScoresAndEqualScoresMakeBothTheWinner) {
    struct Case {
        int p1, p2;
        const char* name;
        int score;
    };
    for (const Case& c : {Case{0, 0, "Both", 0}, Case{4, 4, "Both", 4}, Case{7, 3, "Player 1", 7},
                          Case{2, 9, "Player 2", 9}}) {
        match.startMatch();
        MatchWorld::player("Player 1")->score = c.p1;
        MatchWorld::player("Player 2")->score = c.p2;
        endMatch();
        EXPECT_EQ(match.end().winnerName, c.name) << c.p1 << " to " << c.p2;
        EXPECT_EQ(match.end().winnerScore, c.score) << c.p1 << " to " << c.p2;
    }
}

TEST_F(GameStateTest, CleanupLeavesNothingOfTheMatchBehind) {
    match.startMatch();
    game().birdSpawnTimer = 10.f;
    match.frames(2);
    ASSERT_EQ(Bird::liveCount, 1);

    endMatch();

    EXPECT_EQ(Bird::liveCount, 0);
    EXPECT_EQ(game().gui.widgetCount(), 0u);
    EXPECT_TRUE(game().pointPopups.empty());
    EXPECT_TRUE(InputManager::instance().slot(0).ready()) << "the players keep their seats";
    EXPECT_TRUE(InputManager::instance().slot(1).ready());
    ASSERT_EQ(GameObjectManager::instance().objects.size(), 1u) << "only the winner's figure";
    EXPECT_EQ(GameObjectManager::instance().objects[0]->name, "player2idle");
}

// Player 1 on a pad, player 2 the computer at "hard", in the arena chosen in the menu.
TEST_F(GameStateTest, TheWinnerScreensRematchAndMenuKeepTheSeatsTheComputerAndTheArena) {
    Arenas::instance().choose(MatchWorld::fixture("arena.tmx"));
    const std::string arena = Arenas::instance().chosen().path;
    game().levelPath.clear();
    InputManager& input = InputManager::instance();
    input.bindPads();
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
        const sf::Vector2f start = MatchWorld::object("Player 1")->getPosition();
        match.frame();
        MatchWorld::player("Player 2")->score = 59;
        MatchWorld::player("Player 1")->score = 32;
        endMatch();
        ASSERT_EQ(match.states().current, &match.end());
        EXPECT_EQ(match.end().resultLine, "Player 2 (computer, hard) won, 59 to 32");
        EXPECT_EQ(match.end().playersLine,
                  "Player 1: Pad One   \xC2\xB7   Player 2: computer (hard)");
        match.frames(static_cast<int>(EndState::settleSeconds * 60) + 1);

        match.tapKey(c.key);

        EXPECT_EQ(match.states().current, match.states().getState(c.screen));
        EXPECT_EQ(input.slot(0).device.get(), pad);
        ASSERT_EQ(input.slot(1).device.get(), computer);
        EXPECT_EQ(static_cast<const ComputerOpponent*>(computer)->level().name, "hard");
        EXPECT_EQ(Arenas::instance().chosen().path, arena);
        if (match.states().current == &game()) {
            EXPECT_EQ(MatchWorld::object("Player 1")->getPosition(), start) << "the same arena";
            EXPECT_EQ(MatchWorld::player("Player 2")->input->device.get(), computer);
            EXPECT_EQ(game().scoreboard().nameLabel(1)->getText(), "computer");
        }
    }
}

// The frame count is what a replay's and the other side's frames go by: a
// rematch counts from its own first frame.
TEST_F(GameStateTest, ARematchCountsItsFramesFromItsOwnStart) {
    match.startMatch();
    match.frames(90);
    ASSERT_GE(game().playedFrames, 90u);
    endMatch();
    match.frames(static_cast<int>(EndState::settleSeconds * 60) + 1);

    // The rematch starts in the frame Enter goes down in.
    match.key(sf::Keyboard::Enter, true);
    match.frame();
    ASSERT_EQ(match.states().current, &game());
    EXPECT_EQ(game().playedFrames, 1u);
    match.key(sf::Keyboard::Enter, false);
    match.frames(9);
    EXPECT_EQ(game().playedFrames, 10u);
}

// A match played over the network leaves nothing of it to the next one.
TEST_F(GameStateTest, AfterAMatchOverTheNetworkTheNextLocalMatchIsLocal) {
    const auto entries = [this] {
        std::vector<std::string> texts;
        for (const auto& entry : game().pauseMenu().choices().entries()) {
            texts.push_back(entry->getText());
        }
        return texts;
    };
    game().online = GameState::Online{};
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
    match.tapKey(sf::Keyboard::P);
    match.frames(2);
    ASSERT_FALSE(game().pausedByPlayer());
    endMatch();
    ASSERT_EQ(match.states().current, &match.end());
    EXPECT_EQ(match.end().bothChoicesLead, "") << "Rematch and Menu lead where they say";
}

TEST_F(GameStateTest, PopupShowsThePointsCentredOnThePositionGrowingUpToTheCap) {
    match.startMatch();
    Player* p1 = MatchWorld::player("Player 1");
    struct Case {
        int points;
        const char* text;
        unsigned int size;
    };
    for (const Case& c : {Case{0, "P1 +0", 24}, Case{10, "P1 +10", 64}, Case{11, "P1 +11!", 68},
                          Case{14, "P1 +14!", 80}, Case{20, "P1 +20!", 80}}) {
        game().showPoints(p1, c.points, sf::Vector2f(700, 400));
        const ui::Label& popup = *game().pointPopups.at(p1).label;
        EXPECT_EQ(popup.getText(), c.text);
        EXPECT_EQ(popup.getTextSize(), c.size) << c.points << " points";
        EXPECT_TRUE(popup.isVisible());
        const sf::Vector2f centre = popup.getPosition() + popup.getFullSize() / 2.f;
        EXPECT_NEAR(centre.x, 700.f, 1e-3f);
        EXPECT_NEAR(centre.y, 400.f, 1e-3f);
    }
}

TEST_F(GameStateTest, PopupIsHiddenOnceShownForMoreThanASecondAndASecondPopupRestartsIt) {
    const sf::Time quarter = sf::seconds(0.25f);
    match.startMatch();
    Player* p2 = MatchWorld::player("Player 2");
    const ui::Label& popup = *game().pointPopups.at(p2).label;

    game().showPoints(p2, 2, sf::Vector2f(500, 500));
    match.frames(4, quarter);
    EXPECT_TRUE(popup.isVisible()) << "exactly one second is not yet more than one";
    match.frame(quarter);
    EXPECT_FALSE(popup.isVisible());

    game().showPoints(p2, 1, sf::Vector2f(500, 500));
    match.frames(2, quarter);
    game().showPoints(p2, 3, sf::Vector2f(500, 500));
    match.frames(4, quarter);
    EXPECT_TRUE(popup.isVisible()) << "1.5 s after the first popup, 1 s after the second";
    EXPECT_EQ(popup.getText(), "P2 +3");
    match.frame(quarter);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(GameStateTest, NoTextOfTheMatchIsUnder12PixelsAt1280x800) {
    // The picture letterboxed on a 1280 x 800 display is shown at 1280/1920.
    constexpr float shownScale = 1280.f / 1920.f;
    match.startMatch();
    match.frame();
    game().showPoints(MatchWorld::player("Player 1"), 0, sf::Vector2f(700, 400));
    game().showPoints(MatchWorld::player("Player 2"), 0, sf::Vector2f(900, 400));
    match.tapKey(sf::Keyboard::P);
    ASSERT_TRUE(game().pauseMenu().isOpen());
    int texts = 0;
    for (const std::string& name : game().gui.names()) {
        auto label = game().gui.get<ui::Label>(name);
        if (label == nullptr || label->getText().empty()) {
            continue;
        }
        ++texts;
        EXPECT_GE(static_cast<float>(label->getTextSize()) * shownScale, 12.f)
            << name << " \"" << label->getText() << "\"";
    }
    for (const auto& entry : game().pointPopups) {
        ++texts;
        EXPECT_GE(static_cast<float>(entry.second.label->getTextSize()) * shownScale, 12.f)
            << "popup " << entry.second.label->getText();
    }
    EXPECT_GT(texts, 8);
}

TEST_F(GameStateTest, PointsForSomeoneNotInTheMatchShowNothing) {
    match.startMatch();
    Player stranger;
    game().showPoints(&stranger, 5, sf::Vector2f(100, 100));
    for (const auto& entry : game().pointPopups) {
        EXPECT_FALSE(entry.second.active);
    }
    EXPECT_EQ(game().pointPopups.size(), 2u);
}

TEST_F(GameStateTest, ScoreLabelsFloatCentredEightyPixelsAboveThePlayers) {
    match.startMatch();
    match.frame();
    MatchWorld::player("Player 2")->score = 12;
    MatchWorld::object("Player 2")->setPosition(1000, 500);

    match.frame();

    auto p2 = label("P2Points");
    EXPECT_EQ(p2->getText(), "P2 12") << "whose score it is, also without colour";
    const sf::Vector2f size = p2->getFullSize();
    EXPECT_EQ(p2->getPosition(), sf::Vector2f(1000 - size.x / 2, 500 - 80 - size.y / 2));
}

// Large, in the players' colours, named, either side of the clock.
TEST_F(GameStateTest, TheScoreboardShowsBothScoresBesideTheClock) {
    match.startMatch();
    match.frame();
    MatchWorld::player("Player 1")->score = 7;
    MatchWorld::player("Player 2")->score = 123;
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
        EXPECT_EQ(score->getTextColor(), Player::colour(side.player));
        EXPECT_EQ(name->getTextColor(), Player::colour(side.player));
        EXPECT_LT(score->getPosition().y, 40.f) << "at the top";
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

TEST_F(GameStateTest, SpawnIntervalShrinksFromThreeSecondsByOnePer40SecondsDownToHalfASecond) {
    match.startMatch();
    match.playFor(40.f);
    EXPECT_NEAR(game().birdSpawnInterval, 2.f, 0.01f);
    EXPECT_GT(game().birdCounter, 13) << "at least 40 s / 3 s attempts, all below the cap";

    game().birdSpawnInterval = 0.5f + frameTime.asSeconds() / 80.f;
    match.frame();
    EXPECT_LT(game().birdSpawnInterval, 0.5f) << "the last decrement may go a little below";
    const float last = game().birdSpawnInterval;
    match.playFor(1.f);
    EXPECT_EQ(game().birdSpawnInterval, last) << "then it stays";
}

TEST_F(GameStateTest, ABirdSpawnsOnlyOnceTheTimeSinceTheLastAttemptExceedsTheInterval) {
    const sf::Time quarter = sf::seconds(0.25f);
    match.startMatch();
    // At 0.5 s the interval no longer shrinks; quarters add up exactly.
    game().birdSpawnInterval = 0.5f;

    match.frames(2, quarter);
    EXPECT_EQ(MatchWorld::object("bird0"), nullptr) << "0.5 s is not more than the interval";
    EXPECT_EQ(game().birdSpawnTimer, 0.5f);

    match.frame(quarter);
    GameObject* bird = MatchWorld::object("bird0");
    ASSERT_NE(bird, nullptr) << "a spawned bird joins in the frame it is made";
    EXPECT_NE(bird->getComponent<Bird>(), nullptr);
    EXPECT_EQ(game().birdSpawnTimer, 0.f);
    EXPECT_EQ(game().birdCounter, 1);
}

TEST_F(GameStateTest, AtTheCapEveryAttemptIsSkippedAndStillResetsTheSpawnTimer) {
    match.startMatch();
    std::vector<GameObject*> flock;
    for (int i = 0; i < 25; ++i) {
        auto bird = std::make_unique<GameObject>("flock");
        bird->addComponent(std::make_unique<Bird>());
        flock.push_back(GameObjectManager::instance().add(std::move(bird)));
    }
    game().birdSpawnTimer = 10.f;
    match.frame();
    EXPECT_EQ(game().birdCounter, 0);
    EXPECT_EQ(game().birdSpawnTimer, 0.f);
    EXPECT_EQ(MatchWorld::object("bird0"), nullptr);

    flock.back()->destroy();
    match.frame();
    game().birdSpawnTimer = 10.f;
    match.frame();
    EXPECT_NE(MatchWorld::object("bird0"), nullptr) << "below the cap spawning resumes";
    EXPECT_EQ(Bird::liveCount, 25);
}

TEST_F(GameStateTest, BirdNamesCountUpWithinAMatchAndStartAgainInTheNext) {
    match.startMatch();
    for (int i = 0; i < 2; ++i) {
        game().birdSpawnTimer = 10.f;
        match.frame();
    }
    EXPECT_NE(MatchWorld::object("bird0"), nullptr);
    EXPECT_NE(MatchWorld::object("bird1"), nullptr);
    endMatch();

    match.startMatch();
    game().birdSpawnTimer = 10.f;
    match.frame();
    EXPECT_NE(MatchWorld::object("bird0"), nullptr);
    EXPECT_EQ(MatchWorld::object("bird1"), nullptr);
    EXPECT_EQ(Bird::liveCount, 1);
}

TEST_F(GameStateTest, ABirdSpawnedInTheFrameThatEndsTheMatchStaysOutOfTheEndScreen) {
    match.startMatch();
    match.frame();
    game().birdSpawnTimer = 10.f;
    game().framesLeft = -1;

    match.frame();

    ASSERT_EQ(match.states().current, &match.end());
    EXPECT_EQ(MatchWorld::object("bird0"), nullptr);
    EXPECT_TRUE(GameObjectManager::instance().newObjects.empty());
    EXPECT_EQ(Bird::liveCount, 0);
    match.frames(3);
    EXPECT_EQ(GameObjectManager::instance().objects.size(), 1u) << "only the winner's figure";
}

TEST_F(GameStateTest, AKnifeThrownInTheFrameBeforeTheEndStaysOutOfTheEndScreen) {
    match.startMatch();
    match.playFor(1.f);
    game().framesLeft = 0;
    match.world.pads.setAxis(0, MatchWorld::aimY, -1.f);
    match.world.pads.setAxis(0, MatchWorld::throwTrigger, 1.f);
    match.frame();
    ASSERT_EQ(GameObjectManager::instance().newObjects.size(), 1u) << "thrown, not yet joined";

    match.frame();

    ASSERT_EQ(match.states().current, &match.end());
    EXPECT_EQ(MatchWorld::object("proj"), nullptr);
    match.frames(3);
    EXPECT_EQ(GameObjectManager::instance().objects.size(), 1u) << "only the winner's figure";
}

TEST_F(GameStateTest, AtTenSecondsThePentagramShowsUpAtPointFourNotThree) {
    match.startMatch();
    const float shownAt = playUntilThePentagramShows();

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
        game().levelPath = c.level[0] == '/' ? c.level : MatchWorld::fixture(c.level);
        ::testing::internal::CaptureStderr();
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
        EXPECT_NO_THROW(match.frames(30));
        EXPECT_EQ(match.states().current, &game()) << "left before the list could be read";
        match.frames(60);
        EXPECT_EQ(match.states().current, match.states().getState("menu"));
        match.world.pads.setButton(0, PadButton::South, false);
    }
}

}  // namespace
