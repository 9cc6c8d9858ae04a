#include <gtest/gtest.h>

#include "core/SoundManager.hpp"
#include "screens/MenuState.hpp"
#include "screens/ScreenTest.hpp"
#include "ui/TextBox.hpp"

namespace {

// A whole run with two pads, as a player would go through it.
class FlowTest : public ScreenTest {
protected:
    MenuState& menu() { return screenAs<MenuState>("menu"); }
    std::string caption(const std::string& name) {
        auto box = menu().gui.get<ui::TextBox>(name);
        return box != nullptr ? box->getText() : "(none)";
    }
    bool musicPlaying() {
        return SoundManager::instance().music.getStatus() == sf::SoundSource::Playing;
    }
    // One push of a stick, long enough for one step and released before a second.
    void nudgeStick(unsigned int joystick, float position) {
        world.pads.setAxis(joystick, sf::Joystick::Y, position);
        frame();
        world.pads.setAxis(joystick, sf::Joystick::Y, 0);
        frame();
    }
    void tapButton(unsigned int joystick, unsigned int button) {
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
    EXPECT_EQ(caption("p1connect"), "P1 is connected");
    EXPECT_EQ(caption("p2connect"), "P2 is connected");

    wait(sf::seconds(2));
    nudgeStick(1, 60);
    ASSERT_EQ(menu().selection, MenuState::controlsEntry);
    tapButton(0, 1);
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
    ASSERT_EQ(menu().selection, MenuState::exitEntry);
    wait(sf::seconds(0.5));
    world.pads.setButton(1, 0, true);
    frame();
    EXPECT_FALSE(app->window->isOpen());

    app->shutdown();
    EXPECT_EQ(current(), nullptr);
}

}  // namespace
