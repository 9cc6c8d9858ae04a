/*
 * Drives the winner screen through simulated keys, mouse and pads, and checks what it shows, when
 * it starts to listen and where each choice leads. A test writes the result into EndState, enters
 * the screen, and runs a frame so that the two figures join the scene. Choices count only after
 * EndState::settleSeconds, so tests that choose wait that long first. Seats belong to the shared
 * InputManager and must outlast the screen, while widgets, score and figures must not.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/EndState.hpp"
#include "screens/ScreenTest.hpp"
#include "ui/Label.hpp"

namespace {

class EndStateTest : public ScreenTest {
protected:
    // Replaces the real match with a scripted state under the same name, so a rematch can be
    // recognised by showing("game") without loading a level.
    void SetUp() override {
        ScreenTest::SetUp();
        // A stand-in for the match: the winner screen only leads there.
        states().states["game"] = std::make_unique<ScriptedState>("game", log);
    }

    EndState& end() { return screenAs<EndState>("end"); }

    // The match writes the result, then enters the winner screen.
    void finishMatch(const std::string& winner, int score, const std::string& line = "") {
        // All fields are set before enter, so the screen is built from this result. Callers still
        // need a frame() before they look for the figures. The players' line is the same in every
        // test.
        end().winnerName = winner;
        end().winnerScore = score;
        end().resultLine = line;
        end().playersLine = "Player 1: keyboard and mouse";
        enter("end");
    }
    // Two pads seated, a match won by player 1, the choices ready.
    void twoPadsSeeTheirResult() {
        // The pads are connected before bindPads, which seats those present. The wait at the end
        // uses up the settling time, so the next press counts.
        world.pads.connect(0, xbox);
        world.pads.connect(1, playstation);
        InputManager::instance().bindPads();
        enterElsewhere();
        frame();
        finishMatch("Player 1", 3);
        wait(sf::seconds(EndState::settleSeconds));
    }
    // The middle of a choice's box, in the picture.
    sf::Vector2f choiceMiddle(int entry) {
        // at() throws for an entry that does not exist, so a wrong index ends the test instead of
        // reading past the list.
        const auto& box = end().choices().entries().at(static_cast<std::size_t>(entry));
        return box->getPosition() + box->getSize() / 2.f;
    }
};

struct WinnerCase {
    const char* winner;
    int score;
    // The text to be shown word for word. The winner's name and score are passed beside it and
    // need not agree with it for the label to be right.
    const char* line;
    // The slot of the figure raised above the other; -1 for a draw.
    int raised;
};

// Found by GoogleTest through the argument's type; without it a failing case would be printed as
// raw bytes.
void PrintTo(const WinnerCase& c, std::ostream* os) {
    *os << c.winner << " " << c.score;
}

class WinnerScreenTest : public EndStateTest, public ::testing::WithParamInterface<WinnerCase> {};

// The feet and the top of a figure's frame, drawn about its middle.
struct Standing {
    // Y grows downwards, so the feet have the larger value and a figure that stands higher has the
    // smaller one.
    float feet;
    float top;
};
Standing standingOf(const GameObject& figure) {
    const auto* animation = figure.getComponent<AnimationComponent>();
    // Half the drawn height: a 16-pixel frame at scale 12.5 is 200 high, so feet and top lie 100
    // below and above the position.
    const float half = animation->getScale().y * animation->frameHeight / 2.f;
    return {figure.getPosition().y + half, figure.getPosition().y - half};
}

TEST_P(WinnerScreenTest, ShowsTheLineCentredAndBothIdleFiguresTheWinnerRaised) {
    const WinnerCase& c = GetParam();
    finishMatch(c.winner, c.score, c.line);
    frame();

    auto line = end().gui.get<ui::Label>("Winner");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getText(), c.line);
    EXPECT_EQ(line->getTextSize(), 60u);
    EXPECT_EQ(line->getTextColor(), sf::Color(255, 255, 255, 255));
    // The size has to be positive for the centring checks to mean anything: an empty label placed
    // at the centre would pass them too.
    const sf::Vector2f size = line->getFullSize();
    EXPECT_GT(size.x, 0.f);
    // 960 is half the picture's width of 1920. Position is the label's left edge, so half its
    // width is added to reach the middle.
    EXPECT_FLOAT_EQ(line->getPosition().x + size.x / 2, 960.f);
    EXPECT_FLOAT_EQ(line->getPosition().y + size.y / 2, 650.f);

    const char* const names[] = {"player1idle", "player2idle"};
    const char* const sheets[] = {"Textures/blue.png", "Textures/green.png"};
    GameObject* figures[2] = {};
    // The assertions for a slot come before its pointers are used, as a missing figure or
    // component must end the test and not crash it.
    for (int slot : {0, 1}) {
        SCOPED_TRACE(names[slot]);
        ASSERT_EQ(GameObjectManager::instance().findAll(names[slot]).size(), 1u)
            << "each figure joins in the frame after the screen was entered";
        figures[slot] = GameObjectManager::instance().find(names[slot]);
        auto* animation = figures[slot]->getComponent<AnimationComponent>();
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->filename, sheets[slot]);
        EXPECT_EQ(animation->frameWidth, 16);
        EXPECT_EQ(animation->frameHeight, 16);
        EXPECT_EQ(animation->layer, 12);
        ASSERT_NE(animation->current, nullptr);
        EXPECT_EQ(animation->current->name, "idle_south");
        EXPECT_EQ(animation->current->frames, (std::vector<int>{0, 2}));
        EXPECT_EQ(animation->current->frameTime, sf::milliseconds(125));
        EXPECT_TRUE(animation->current->loop);
        EXPECT_FALSE(animation->stopped);
        // Clear of the result below them, large enough to read at a glance.
        EXPECT_LT(standingOf(*figures[slot]).feet, line->getPosition().y);
        // For a 16-pixel frame this asks for a scale of at least 12.5. The next check keeps both
        // axes equal, so the figure is not stretched.
        EXPECT_GE(animation->getScale().y * 16.f, 200.f);
        EXPECT_EQ(animation->getScale().x, animation->getScale().y);
    }
    // Player 1 on the left, player 2 on the right, apart.
    const float p1Right = figures[0]->getPosition().x +
                          figures[0]->getComponent<AnimationComponent>()->getScale().x * 8.f;
    // 8 is half the 16-pixel frame, so this is the left edge of player 2's figure as drawn.
    const float p2Left = figures[1]->getPosition().x -
                         figures[1]->getComponent<AnimationComponent>()->getScale().x * 8.f;
    EXPECT_LT(p1Right, p2Left);
    // Equal distances from the middle cancel out: 960 - d and 960 + d add up to 1920 for any d.
    EXPECT_FLOAT_EQ(figures[0]->getPosition().x + figures[1]->getPosition().x, 2 * 960.f);

    const Standing one = standingOf(*figures[0]);
    const Standing two = standingOf(*figures[1]);
    const float scaleOne = figures[0]->getComponent<AnimationComponent>()->getScale().y;
    const float scaleTwo = figures[1]->getComponent<AnimationComponent>()->getScale().y;
    // In a draw neither figure is the winner, so the comparisons below would have no sides to
    // take; the test ends here.
    if (c.raised < 0) {
        EXPECT_FLOAT_EQ(one.feet, two.feet) << "a draw: level";
        EXPECT_FLOAT_EQ(scaleOne, scaleTwo);
        return;
    }
    // Slot 0 is player 1 and slot 1 is player 2, the same order as in the arrays above.
    const Standing& winner = c.raised == 0 ? one : two;
    const Standing& other = c.raised == 0 ? two : one;
    EXPECT_LT(winner.feet, other.feet) << "the winner stands higher";
    // The top must be more than 60 pixels higher: tops at 200 and 300 pass, since 200 is less than
    // 240, while 250 and 300 do not.
    EXPECT_LT(winner.top, other.top - 60.f) << "and towers over the other";
    // Standing higher is not enough; the winner is also drawn at a larger scale.
    EXPECT_GT(c.raised == 0 ? scaleOne : scaleTwo, c.raised == 0 ? scaleTwo : scaleOne);
}

INSTANTIATE_TEST_SUITE_P(Results, WinnerScreenTest,
                         ::testing::Values(WinnerCase{"Player 1", 12, "Player 1 won, 12 to 3", 0},
                                           WinnerCase{"Player 2", 37,
                                                      "Player 2 (computer, hard) won, 37 to 0", 1},
                                           WinnerCase{"Both", 0, "A draw, 0 to 0", -1},
                                           WinnerCase{"Both", -3, "A draw, -3 to -3", -1}),
                         [](const auto& info) {
                             std::string name = info.param.winner;
                             // Test names may not contain spaces, so "Player 1" becomes "Player1".
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             // The index keeps the two draws apart, as Both_2 and Both_3;
                             // GoogleTest refuses duplicate names.
                             return name + "_" + std::to_string(info.index);
                         });

TEST_F(EndStateTest, ShowsWhoPlayedAndBothChoicesWithTheirKeysRematchHighlighted) {
    finishMatch("Player 2", 9, "Player 2 (computer, hard) won, 9 to 4");
    frame();

    auto players = end().gui.get<ui::Label>("Players");
    ASSERT_NE(players, nullptr);
    EXPECT_EQ(players->getText(), "Player 1: keyboard and mouse");
    const auto& entries = end().choices().entries();
    // Has to hold before entries[0] and entries[1] are read below.
    ASSERT_EQ(entries.size(), 2u);
    // With nobody seated, the keys anyone may press.
    EXPECT_EQ(entries[0]->getText(), "Rematch (Enter)");
    EXPECT_EQ(entries[1]->getText(), "Menu (Backspace)");
    EXPECT_EQ(end().choices().selection(), EndState::rematchEntry);
    // One under the other, below the result and who played.
    const auto line = end().gui.get<ui::Label>("Winner");
    // Allows one pixel of overlap, so two lines that touch, or whose sizes are rounded, still
    // count as one under the other.
    EXPECT_GT(players->getPosition().y, line->getPosition().y + line->getFullSize().y - 1.f);
    EXPECT_GT(entries[0]->getPosition().y, players->getPosition().y + players->getFullSize().y);
    EXPECT_GT(entries[1]->getPosition().y, entries[0]->getPosition().y + entries[0]->getSize().y);
    // The last choice's lower edge must stay within the picture's height of 1080.
    EXPECT_LE(entries[1]->getPosition().y + entries[1]->getSize().y, 1080.f);
}

// A throw or a click meant for the match's last second starts nothing: for a
// second the choices wait, then only a new press counts.
TEST_F(EndStateTest, PressesInTheFirstSecondAndKeysHeldSinceThenDoNothing) {
    // The pad takes the first seat and the arrow-key keyboard joins after it, so keys and buttons
    // from both seats are tried.
    world.pads.connect(0, xbox);
    InputManager::instance().bindPads();
    InputManager::instance().join(std::make_unique<KeyboardDevice>(KeyboardLayout::arrowKeys()));
    enterElsewhere();
    pressKey(sf::Keyboard::Space);
    world.pads.setButton(0, PadButton::South, true);
    // Space and the pad's button go down and are seen while another screen shows, so they are
    // already held when the result appears.
    frame();
    finishMatch("Player 2", 4);
    frame();
    // A key and a click on Rematch, both pressed and released within the settling time. They must
    // be dropped, not kept until the wait is over.
    pressKey(sf::Keyboard::Enter);
    moveMouse(choiceMiddle(EndState::rematchEntry));
    mouseButton(sf::Event::MouseButtonPressed);
    frame();
    releaseKey(sf::Keyboard::Enter);
    mouseButton(sf::Event::MouseButtonReleased);

    // Longer than the settling time, so only the rule about held keys can still keep the screen
    // here.
    wait(sf::seconds(2));
    EXPECT_TRUE(showing("end")) << "Space and A held since before the screen do not count";

    // Letting go must not choose either. The pad's button stays down to the end, so the rematch
    // that follows comes from the new press of Space alone.
    releaseKey(sf::Keyboard::Space);
    frame();
    EXPECT_TRUE(showing("end"));
    pressKey(sf::Keyboard::Space);
    frame();
    EXPECT_TRUE(showing("game"));
}

// After a rematch the next result waits its own second, not what is left of the last one's.
TEST_F(EndStateTest, EachTimeItIsEnteredTheChoicesWaitAgain) {
    // Returns with the settling time already over; the Enter that follows proves it by starting
    // the rematch.
    twoPadsSeeTheirResult();
    tapKey(sf::Keyboard::Enter);
    ASSERT_TRUE(showing("game"));

    finishMatch("Player 2", 5);
    frame();
    // Both keys are tried at once after the new result. If the first visit's elapsed time were
    // still counted, either of them would leave the screen.
    tapKey(sf::Keyboard::Enter);
    EXPECT_TRUE(showing("end"));
    tapKey(sf::Keyboard::BackSpace);
    EXPECT_TRUE(showing("end"));
    wait(sf::seconds(EndState::settleSeconds));
    tapKey(sf::Keyboard::BackSpace);
    EXPECT_TRUE(showing("menu"));
}

// Up from the first choice is the last, down from the last the first: by
// the keys and by a seated pad's stick.
TEST_F(EndStateTest, TheHighlightWrapsAroundAtBothEnds) {
    world.pads.connect(0, xbox);
    InputManager::instance().bindPads();
    enterElsewhere();
    frame();
    finishMatch("Player 1", 3);
    wait(sf::seconds(EndState::settleSeconds));
    // Returns the stick to the middle in a frame of its own, so that the next push is a new one.
    // -1 is up and 1 is down.
    const auto stick = [this](float position) {
        world.pads.setAxis(0, PadAxis::LeftY, position);
        frame();
        world.pads.setAxis(0, PadAxis::LeftY, 0.f);
        frame();
    };
    struct Step {
        const char* what;
        std::function<void()> move;
        int selection;
    };
    // The order matters: each step starts from the entry the one before it reached. With two
    // choices every move wraps or crosses the whole list, so the selection alternates between Menu
    // and Rematch.
    const Step steps[] = {
        {"Up from Rematch", [this] { tapKey(sf::Keyboard::Up); }, EndState::menuEntry},
        {"Down from Menu", [this] { tapKey(sf::Keyboard::Down); }, EndState::rematchEntry},
        {"W from Rematch", [this] { tapKey(sf::Keyboard::W); }, EndState::menuEntry},
        {"S from Menu", [this] { tapKey(sf::Keyboard::S); }, EndState::rematchEntry},
        {"stick up from Rematch", [&stick] { stick(-1.f); }, EndState::menuEntry},
        {"stick down from Menu", [&stick] { stick(1.f); }, EndState::rematchEntry},
    };
    for (const Step& step : steps) {
        step.move();
        EXPECT_EQ(end().choices().selection(), step.selection) << step.what;
    }
    // Moving the highlight must not choose anything.
    EXPECT_TRUE(showing("end"));
}

// Declared ahead because ChoiceWay takes a reference to the fixture, while the fixture needs the
// complete ChoiceWay as its parameter type.
class EndChoiceTest;

// One way of answering the screen. The name also becomes the test's name, so it must be unique and
// made of letters and digits. leadsTo is the state showing one frame after the press; "end" means
// that nothing was chosen.
struct ChoiceWay {
    const char* name;
    // Presses (or clicks) without a frame.
    std::function<void(EndChoiceTest&)> press;
    const char* leadsTo;
};

void PrintTo(const ChoiceWay& way, std::ostream* os) {
    *os << way.name;
}

// The table's lambdas are not members and cannot reach the fixture's protected helpers, so these
// public functions pass the calls on.
class EndChoiceTest : public EndStateTest, public ::testing::WithParamInterface<ChoiceWay> {
public:
    void press(sf::Keyboard::Key key) { pressKey(key); }
    void click(int entry) {
        // A negative entry means a point away from both choices. It must not reach choiceMiddle,
        // where -1 would turn into a huge index and throw. The pointer moves first, so that the
        // press lands there.
        moveMouse(entry < 0 ? sf::Vector2f(100.f, 100.f) : choiceMiddle(entry));
        mouseButton(sf::Event::MouseButtonPressed);
    }
    void padButton(PadButton button) { world.pads.setButton(0, button, true); }
    // Unlike press, this has taken effect when it returns, so a second key can build on it.
    void tap(sf::Keyboard::Key key) { tapKey(key); }
};

TEST_P(EndChoiceTest, EachWayLeadsWhereItSaysAndTheSeatsStay) {
    world.pads.connect(0, xbox);
    InputManager& input = InputManager::instance();
    input.bindPads();
    input.join(std::make_unique<KeyboardDevice>(KeyboardLayout::arrowKeys()));
    // The addresses are kept to show that the very same devices stay seated, not just that the
    // seats are filled again.
    const InputDevice* first = input.slot(0).device.get();
    const InputDevice* second = input.slot(1).device.get();
    enterElsewhere();
    frame();
    finishMatch("Player 1", 3);
    wait(sf::seconds(EndState::settleSeconds));
    ASSERT_TRUE(showing("end"));

    // Only puts the input down; the single frame after it must be enough for the screen to react.
    GetParam().press(*this);
    frame();

    EXPECT_TRUE(showing(GetParam().leadsTo));
    EXPECT_EQ(input.slot(0).device.get(), first);
    EXPECT_EQ(input.slot(1).device.get(), second);
}

// Covers confirming, going back and clicking, then inputs that must do nothing. The highlight
// starts on Rematch, so a plain confirm leads to the game.
INSTANTIATE_TEST_SUITE_P(
    Ways, EndChoiceTest,
    ::testing::Values(
        ChoiceWay{"Enter", [](EndChoiceTest& t) { t.press(sf::Keyboard::Enter); }, "game"},
        ChoiceWay{"Space", [](EndChoiceTest& t) { t.press(sf::Keyboard::Space); }, "game"},
        ChoiceWay{"SeatedRightCtrl", [](EndChoiceTest& t) { t.press(sf::Keyboard::RControl); },
                  "game"},
        ChoiceWay{"PadA", [](EndChoiceTest& t) { t.padButton(PadButton::South); }, "game"},
        ChoiceWay{"ClickOnRematch", [](EndChoiceTest& t) { t.click(EndState::rematchEntry); },
                  "game"},
        ChoiceWay{"Backspace", [](EndChoiceTest& t) { t.press(sf::Keyboard::BackSpace); }, "menu"},
        ChoiceWay{"PadB", [](EndChoiceTest& t) { t.padButton(PadButton::East); }, "menu"},
        ChoiceWay{"ClickOnMenu", [](EndChoiceTest& t) { t.click(EndState::menuEntry); }, "menu"},
        ChoiceWay{"DownThenEnter",
                  [](EndChoiceTest& t) {
                      // Moves the highlight from Rematch to Menu, so the same Enter that would
                      // start a rematch now leads to the menu.
                      t.tap(sf::Keyboard::Down);
                      t.press(sf::Keyboard::Enter);
                  },
                  "menu"},
        ChoiceWay{"ClickElsewhere", [](EndChoiceTest& t) { t.click(-1); }, "end"},
        ChoiceWay{"X", [](EndChoiceTest& t) { t.press(sf::Keyboard::X); }, "end"},
        ChoiceWay{"PadNorth", [](EndChoiceTest& t) { t.padButton(PadButton::North); }, "end"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndStateTest, ARematchWithASeatEmptiedGoesToTheMenuInstead) {
    twoPadsSeeTheirResult();
    // Pulled out after the settling time, while the screen shows, so the empty seat has to be
    // noticed when the choice is made.
    world.pads.disconnect(1);

    pressKey(sf::Keyboard::Enter);
    frame();

    EXPECT_TRUE(showing("menu"));
}

TEST_F(EndStateTest, LeavingClearsTheScoreWidgetsAndFiguresButKeepsTheNameAndTheSeats) {
    world.pads.connect(0, xbox);
    InputManager::instance().bindPads();
    // Makes sure there is a seat to keep; otherwise the check after leaving would say nothing
    // about it.
    ASSERT_TRUE(InputManager::instance().anyBound());
    finishMatch("Player 1", 21);
    frame();
    // The figures have to be in the scene first, or finding none afterwards would prove nothing.
    ASSERT_NE(GameObjectManager::instance().find("player1idle"), nullptr);

    enter("menu");

    // The score goes from 21 back to 0, while the name stays readable after the screen is left.
    EXPECT_EQ(end().winnerScore, 0);
    EXPECT_EQ(end().winnerName, "Player 1");
    EXPECT_EQ(end().gui.widgetCount(), 0u);
    EXPECT_TRUE(InputManager::instance().slot(0).ready());
    EXPECT_EQ(GameObjectManager::instance().find("player1idle"), nullptr);
    EXPECT_EQ(GameObjectManager::instance().find("player2idle"), nullptr);
}

TEST_F(EndStateTest, EnteredAgainShowsOnlyTheNewResult) {
    finishMatch("Player 1", 5, "Player 1 won, 5 to 1");
    frame();
    enter("menu");
    finishMatch("Both", 2, "A draw, 2 to 2");
    frame();

    // Widgets left from the first visit would add to these four.
    EXPECT_EQ(end().gui.widgetCount(), 4u) << "the two lines and the two choices";
    EXPECT_EQ(end().gui.get<ui::Label>("Winner")->getText(), "A draw, 2 to 2");
    // Counts all figures of that name, where find would not reveal a second one left from the
    // first visit.
    EXPECT_EQ(GameObjectManager::instance().findAll("player2idle").size(), 1u);
    EXPECT_EQ(GameObjectManager::instance().findAll("player1idle").size(), 1u);
}

}  // namespace
