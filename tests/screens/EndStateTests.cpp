#include <gtest/gtest.h>

#include <algorithm>

#include "core/InputManager.hpp"
#include "scene/AnimationComponent.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/EndState.hpp"
#include "screens/ScreenTest.hpp"
#include "ui/Label.hpp"

namespace {

class EndStateTest : public ScreenTest {
protected:
    EndState& end() { return screenAs<EndState>("end"); }

    // The match writes the result, then enters the winner screen.
    void finishMatch(const std::string& winner, int score) {
        end().winnerName = winner;
        end().winnerScore = score;
        enter("end");
    }
};

struct WinnerCase {
    const char* winner;
    int score;
    const char* line;
    const char* figure;
    const char* otherFigure;
    const char* sheet;
};

void PrintTo(const WinnerCase& c, std::ostream* os) {
    *os << c.winner << " " << c.score;
}

class WinnerScreenTest : public EndStateTest, public ::testing::WithParamInterface<WinnerCase> {};

TEST_P(WinnerScreenTest, ShowsTheLineCentredAndTheWinnersIdleFigure) {
    const WinnerCase& c = GetParam();
    finishMatch(c.winner, c.score);
    frame();

    auto line = end().gui.get<ui::Label>("Winner");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->getText(), c.line);
    EXPECT_EQ(line->getTextSize(), 60u);
    EXPECT_EQ(line->getTextColor(), sf::Color(255, 255, 255, 255));
    const sf::Vector2f size = line->getFullSize();
    EXPECT_GT(size.x, 0.f);
    EXPECT_FLOAT_EQ(line->getPosition().x + size.x / 2, 960.f);
    EXPECT_FLOAT_EQ(line->getPosition().y + size.y / 2, 650.f);

    EXPECT_EQ(GameObjectManager::instance().find(c.otherFigure), nullptr);
    GameObject* figure = GameObjectManager::instance().find(c.figure);
    ASSERT_NE(figure, nullptr) << "the figure joins in the frame after the screen was entered";
    EXPECT_EQ(figure->getPosition(), sf::Vector2f(960, 400));
    auto* animation = figure->getComponent<AnimationComponent>();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->filename, c.sheet);
    EXPECT_EQ(animation->frameWidth, 16);
    EXPECT_EQ(animation->frameHeight, 16);
    EXPECT_EQ(animation->layer, 12);
    EXPECT_EQ(animation->getScale(), sf::Vector2f(20, 20));
    ASSERT_NE(animation->current, nullptr);
    EXPECT_EQ(animation->current->name, "idle_south");
    EXPECT_EQ(animation->current->frames, (std::vector<int>{0, 2}));
    EXPECT_EQ(animation->current->frameTime, sf::milliseconds(125));
    EXPECT_TRUE(animation->current->loop);
    EXPECT_FALSE(animation->stopped);
}

INSTANTIATE_TEST_SUITE_P(
    Results, WinnerScreenTest,
    ::testing::Values(WinnerCase{"Player 1", 12, "Player 1 won, with 12 Points!", "player1idle",
                                 "player2idle", "Textures/blue.png"},
                      WinnerCase{"Player 2", 37, "Player 2 won, with 37 Points!", "player2idle",
                                 "player1idle", "Textures/green.png"},
                      // A draw shows player 2's green figure.
                      WinnerCase{"Both", 0, "Both won, with 0 Points!", "player2idle",
                                 "player1idle", "Textures/green.png"},
                      WinnerCase{"Both", -3, "Both won, with -3 Points!", "player2idle",
                                 "player1idle", "Textures/green.png"}),
    [](const auto& info) {
        std::string name = info.param.winner;
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        return name + "_" + std::to_string(info.index);
    });

TEST_F(EndStateTest, WithNoPadsOnlyANewSpacePressLeaves) {
    enterElsewhere();
    pressKey(sf::Keyboard::Space);
    frame();  // from now on Space is merely held
    finishMatch("Player 2", 4);

    wait(sf::seconds(3));
    EXPECT_TRUE(showing("end")) << "Space held since before the screen does not count";

    releaseKey(sf::Keyboard::Space);
    frame();
    EXPECT_TRUE(showing("end"));
    pressKey(sf::Keyboard::Space);
    frame();
    EXPECT_TRUE(showing("menu"));
}

class EndConfirmTest : public EndStateTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EndConfirmTest, AnyConfirmLeaves) {
    enterElsewhere();
    frame();
    finishMatch("Player 1", 3);
    frame();
    const bool confirms = startConfirm(GetParam());
    frame();
    EXPECT_EQ(showing("menu"), confirms);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndConfirmTest, ::testing::ValuesIn(ScreenTest::confirmWays()));

struct HeldButtonCase {
    unsigned int joystick;
    PadButton button;
    bool leaves;
};

void PrintTo(const HeldButtonCase& c, std::ostream* os) {
    *os << "joystick " << c.joystick << " button " << static_cast<int>(c.button);
}

class EndButtonTest : public EndStateTest, public ::testing::WithParamInterface<HeldButtonCase> {};

TEST_P(EndButtonTest, AButtonHeldFromTheMatchActsInTheFirstUpdate) {
    const HeldButtonCase& c = GetParam();
    world.pads.connect(0, xbox);
    world.pads.connect(1, playstation);
    world.pads.setButton(c.joystick, c.button, true);
    finishMatch("Player 1", 9);

    frame();

    EXPECT_EQ(showing("menu"), c.leaves);
    EXPECT_EQ(showing("end"), !c.leaves);
}

// The south and east buttons of either pad; no others.
INSTANTIATE_TEST_SUITE_P(Buttons, EndButtonTest,
                         ::testing::Values(HeldButtonCase{0, PadButton::South, true},
                                           HeldButtonCase{0, PadButton::East, true},
                                           HeldButtonCase{1, PadButton::South, true},
                                           HeldButtonCase{1, PadButton::East, true},
                                           HeldButtonCase{0, PadButton::West, false},
                                           HeldButtonCase{1, PadButton::North, false}));

TEST_F(EndStateTest, LeavingClearsTheScoreWidgetsPadsAndFigureButKeepsTheName) {
    world.pads.connect(0, xbox);
    InputManager::instance().bindPads();
    ASSERT_TRUE(InputManager::instance().anyBound());
    finishMatch("Player 1", 21);
    frame();
    ASSERT_NE(GameObjectManager::instance().find("player1idle"), nullptr);

    enter("menu");

    EXPECT_EQ(end().winnerScore, 0);
    EXPECT_EQ(end().winnerName, "Player 1");
    EXPECT_EQ(end().gui.widgetCount(), 0u);
    EXPECT_FALSE(InputManager::instance().anyBound());
    EXPECT_EQ(GameObjectManager::instance().find("player1idle"), nullptr);
}

TEST_F(EndStateTest, EnteredAgainShowsOnlyTheNewResult) {
    finishMatch("Player 1", 5);
    frame();
    enter("menu");
    finishMatch("Both", 2);
    frame();

    EXPECT_EQ(end().gui.widgetCount(), 1u);
    EXPECT_EQ(end().gui.get<ui::Label>("Winner")->getText(), "Both won, with 2 Points!");
    EXPECT_EQ(GameObjectManager::instance().findAll("player2idle").size(), 1u);
    EXPECT_EQ(GameObjectManager::instance().find("player1idle"), nullptr);
}

}  // namespace
