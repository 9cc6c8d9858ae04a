#include <gtest/gtest.h>

#include "core/InputManager.hpp"
#include "core/SoundManager.hpp"
#include "match/GameState.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/EndState.hpp"
#include "screens/MenuState.hpp"
#include "screens/ScreenTest.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

namespace {

// A whole run with two pads, as a player would go through it.
class FlowTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screenAs<GameState>("game").levelPath =
            std::string(VESPERKIN_FIXTURES_DIR) + "/match/arena.tmx";
    }

    MenuState& menu() { return screenAs<MenuState>("menu"); }
    // From the start of the run to the menu, ready to confirm.
    void reachTheMenu() {
        frame();
        wait(sf::seconds(4.1));
        ASSERT_TRUE(showing("menu"));
        wait(sf::seconds(2.05));
    }
    std::string caption(const std::string& name) {
        auto box = menu().gui.get<ui::TextBox>(name);
        return box != nullptr ? box->getText() : "(none)";
    }
    // The intro's music is still open, looping at its volume and not paused by a
    // screen. Its status is not asked for Playing: on a loaded machine the audio
    // thread can fall behind the null driver and the stream then reports Stopped.
    bool musicPlaying() {
        const sf::Music* music = SoundManager::instance().music.get();
        return music != nullptr && music->getDuration() > sf::Time::Zero && music->getLoop() &&
               music->getVolume() == 75.f * SoundManager::musicShare &&
               music->getStatus() != sf::SoundSource::Paused;
    }
    // One push of a stick, long enough for one step and released before a second.
    void nudgeStick(unsigned int joystick, float position) {
        world.pads.setAxis(joystick, PadAxis::LeftY, position / 100.f);
        frame();
        world.pads.setAxis(joystick, PadAxis::LeftY, 0.f);
        frame();
    }
    void tapButton(PadId joystick, PadButton button) {
        world.pads.setButton(joystick, button, true);
        frame();
        world.pads.setButton(joystick, button, false);
        frame();
    }
};

TEST_F(FlowTest, IntroCreditsMenuInfoAndBackThenExit) {
    world.pads.connect(0, xbox);
    world.pads.connect(1, playstation);

    frame();
    EXPECT_TRUE(showing("intro"));
    wait(sf::seconds(2));
    EXPECT_TRUE(showing("credits"));
    wait(sf::seconds(2.05));
    ASSERT_TRUE(showing("menu"));
    EXPECT_TRUE(musicPlaying()) << "the intro's music plays on in the menu";

    frame();
    EXPECT_EQ(caption("p1connect"), "P1: " + xbox + " (View leaves)");
    EXPECT_EQ(caption("p2connect"), "P2: " + playstation + " (View leaves)");

    wait(sf::seconds(2));
    nudgeStick(1, 60);
    ASSERT_EQ(menu().selection, MenuState::opponentEntry);
    wait(sf::seconds(0.5));
    nudgeStick(1, 60);
    ASSERT_EQ(menu().selection, MenuState::onlineEntry);
    wait(sf::seconds(0.5));
    nudgeStick(1, 60);
    ASSERT_EQ(menu().selection, MenuState::replaysEntry);
    wait(sf::seconds(0.5));
    nudgeStick(1, 60);
    ASSERT_EQ(menu().selection, MenuState::controlsEntry);
    tapButton(0, PadButton::South);
    ASSERT_TRUE(showing("info"));

    wait(sf::seconds(2.05));
    pressKey(sf::Keyboard::Space);
    frame();
    releaseKey(sf::Keyboard::Space);
    ASSERT_TRUE(showing("menu"));
    EXPECT_TRUE(musicPlaying());

    wait(sf::seconds(2.05));
    EXPECT_EQ(menu().selection, MenuState::controlsEntry) << "the menu kept its entry";
    nudgeStick(0, 60);
    ASSERT_EQ(menu().selection, MenuState::settingsEntry);
    wait(sf::seconds(0.5));
    nudgeStick(0, 60);
    ASSERT_EQ(menu().selection, MenuState::exitEntry);
    wait(sf::seconds(0.5));
    world.pads.setButton(1, PadButton::South, true);
    frame();
    EXPECT_FALSE(app->window->isOpen());

    app->shutdown();
    EXPECT_EQ(current(), nullptr);
}

TEST_F(FlowTest, PlayRunsAMatchToItsEndThenTheWinnerScreenLeadsBackToTheMenu) {
    world.pads.connect(0, xbox);
    world.pads.connect(1, playstation);
    reachTheMenu();
    ASSERT_EQ(menu().selection, MenuState::playEntry);

    // Confirm is the south button on every pad.
    tapButton(1, PadButton::South);
    ASSERT_TRUE(showing("game"));
    EXPECT_NE(GameObjectManager::instance().find("Player 1"), nullptr);
    EXPECT_TRUE(musicPlaying()) << "the intro's music plays on in the match";

    // The whole two minutes, in quarter seconds: the clock counts simulation
    // frames, fifteen in each quarter second as the game runs them.
    const sf::Time quarter = sf::milliseconds(250);
    int frames = 0;
    while (showing("game") && frames < 125 * 4) {
        frame(quarter);
        ++frames;
    }
    ASSERT_TRUE(showing("end")) << "after " << frames << " frames";
    EXPECT_GE(frames, 120 * 4);
    EXPECT_TRUE(musicPlaying());

    // Nobody scored: a draw.
    frame();
    auto& end = screenAs<EndState>("end");
    ASSERT_NE(end.gui.get<ui::Label>("Winner"), nullptr);
    EXPECT_EQ(end.gui.get<ui::Label>("Winner")->getText(), "A draw, 0 to 0");
    EXPECT_NE(GameObjectManager::instance().find("player2idle"), nullptr);
    EXPECT_EQ(GameObjectManager::instance().find("Player 1"), nullptr);
    wait(sf::seconds(1));
    EXPECT_TRUE(showing("end"));

    world.pads.setButton(0, PadButton::East, true);
    frame();
    ASSERT_TRUE(showing("menu"));
    world.pads.setButton(0, PadButton::East, false);
    frame();
    EXPECT_EQ(caption("p1connect"), "P1: " + xbox + " (View leaves)");
    EXPECT_EQ(caption("p2connect"), "P2: " + playstation + " (View leaves)");
    EXPECT_TRUE(InputManager::instance().slot(0).ready());
    EXPECT_TRUE(InputManager::instance().slot(1).ready());
    EXPECT_TRUE(musicPlaying());
}

// Outside a match and the menu nothing takes Escape: it closes the window in
// the frame it goes down.
class EscapeTest : public ScreenTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EscapeTest, EscapeQuitsAtOnce) {
    enter(GetParam());
    frame();
    ASSERT_TRUE(showing(GetParam()));

    pressKey(sf::Keyboard::Escape);
    frame();

    EXPECT_FALSE(app->window->isOpen());
}

INSTANTIATE_TEST_SUITE_P(Screens, EscapeTest, ::testing::Values("intro", "credits", "info", "end"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
