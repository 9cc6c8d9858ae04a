#include <gtest/gtest.h>

#include "scene/GameObjectManager.hpp"
#include "scene/SpriteRenderer.hpp"
#include "screens/InfoState.hpp"
#include "screens/ScreenTest.hpp"
#include "ui/Label.hpp"

namespace {

class InfoStateTest : public ScreenTest {
protected:
    InfoState& info() { return screenAs<InfoState>("info"); }

    // Opened from the menu, as in a run.
    void open() {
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
    // One line under the picture on which pads work and how to add one.
    ASSERT_EQ(info().gui.widgetCount(), 1u);
    auto pads = info().gui.get<ui::Label>("pads");
    ASSERT_NE(pads, nullptr);
    EXPECT_NE(pads->getText().find("assets/gamecontrollerdb.txt"), std::string::npos);
}

TEST_F(InfoStateTest, SpaceDuringTheLockOrHeldThroughItIsIgnored) {
    world.pads.connect(0, xbox);
    world.pads.connect(1, playstation);
    open();
    frame();
    pressKey(sf::Keyboard::Space);
    wait(sf::seconds(1.9));
    EXPECT_TRUE(showing("info"));
    EXPECT_FALSE(info().inputEnabled);

    wait(sf::seconds(1));
    EXPECT_TRUE(info().inputEnabled);
    EXPECT_TRUE(showing("info")) << "Space still held from the lock does not count";

    releaseKey(sf::Keyboard::Space);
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

void PrintTo(const HeldButtonCase& c, std::ostream* os) {
    *os << "joystick " << c.joystick << " button " << static_cast<int>(c.button);
}

class InfoButtonTest : public InfoStateTest,
                       public ::testing::WithParamInterface<HeldButtonCase> {};

TEST_P(InfoButtonTest, ButtonHeldFromTheMenuActsOnceTheLockEnds) {
    const HeldButtonCase& c = GetParam();
    world.pads.connect(0, playstation);
    world.pads.connect(1, xbox);
    world.pads.setButton(c.joystick, c.button, true);
    open();

    wait(sf::seconds(1.95));
    ASSERT_TRUE(showing("info"));
    wait(sf::seconds(0.1));

    EXPECT_EQ(showing("menu"), c.leaves);
}

INSTANTIATE_TEST_SUITE_P(Buttons, InfoButtonTest,
                         ::testing::Values(HeldButtonCase{0, PadButton::South, true},
                                           HeldButtonCase{0, PadButton::East, true},
                                           HeldButtonCase{1, PadButton::South, true},
                                           HeldButtonCase{1, PadButton::East, true},
                                           HeldButtonCase{0, PadButton::West, false},
                                           HeldButtonCase{1, PadButton::North, false}));

TEST_F(InfoStateTest, EveryVisitIsLockedAgain) {
    open();
    wait(sf::seconds(2.1));
    ASSERT_TRUE(info().inputEnabled);
    pressKey(sf::Keyboard::Space);
    frame();
    ASSERT_TRUE(showing("menu"));
    EXPECT_FALSE(info().inputEnabled);
    EXPECT_EQ(GameObjectManager::instance().find("infoscreen"), nullptr);

    releaseKey(sf::Keyboard::Space);
    frame();
    enter("info");
    pressKey(sf::Keyboard::Space);
    frame();
    EXPECT_TRUE(showing("info"));
}

}  // namespace
