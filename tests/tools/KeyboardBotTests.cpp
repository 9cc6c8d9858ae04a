/*
 * Checks that a bot playing with keyboard and mouse reaches the game as a pad would. An intent
 * becomes a set of held keys, buttons and a pointer position; the bot turns the difference from
 * the previous set into window events, the application handles them, and polling lets the device
 * in slot 0 read the result. The last test looks at the events themselves. The order within a
 * frame matters: events, poll, checks, then the snapshots.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KeyboardBot.hpp"
#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"
#include "core/LogicalControls.hpp"
#include "match/MatchBot.hpp"
#include "support/TestWorld.hpp"

namespace {

// What a bot wants must reach the game through the keyboard-and-mouse
// player's device as the logical controls a pad would give for it: the
// window events go through the frame loop's own handler.
class KeyboardBotTest : public ::testing::Test {
protected:
    // The world is declared before the application, so it exists when startStage is called and is
    // destroyed after the application.
    KeyboardBotTest() : app(world.startStage()) {
        InputManager::instance().join(
            std::make_unique<KeyboardDevice>(KeyboardLayout::withMouse()));
    }

    const InputDevice& device() { return *InputManager::instance().slot(0).device; }

    // This frame's events, then the devices read them.
    void hold(const MatchBot::Intent& intent, sf::Vector2f at) {
        for (const sf::Event& event : bot.hold(KeyboardBot::fromIntent(intent, at), *app->window)) {
            app->handleEvent(event);
        }
        InputManager::instance().pollControllers();
    }
    // Called after the checks, so that the next frame's presses are compared with this frame's
    // state.
    void endFrame() {
        InputManager::instance().snapshotKeys();
        InputManager::instance().snapshotControllerButtons();
    }

    TestWorld world;
    std::unique_ptr<Application> app;
    KeyboardBot bot;
};

TEST_F(KeyboardBotTest, IntentReadsBackAsThePadsLogicalControls) {
    struct Case {
        const char* name;
        MatchBot::Intent intent;
        float moveX;
        float moveY;
        bool throwKnife;
        bool dash;
        bool confirm;
    };
    MatchBot::Intent upLeft;
    upLeft.moveX = -1.f;
    upLeft.moveY = -0.5f;
    MatchBot::Intent downRight;
    downRight.moveX = 0.4f;
    downRight.moveY = 1.f;
    MatchBot::Intent nudge;
    nudge.moveX = 0.2f;
    nudge.moveY = -0.3f;
    MatchBot::Intent throwing;
    throwing.throwKnife = true;
    MatchBot::Intent dashing;
    dashing.dash = true;
    dashing.moveX = 1.f;
    // Keys know no half way: a share beyond a third becomes full deflection, so 0.4 reads as 100
    // and -0.5 as -100, while 0.2 and -0.3 read as 0. Throwing is also a confirm with this device;
    // dashing is not.
    const Case cases[] = {
        {"up and left", upLeft, -100.f, -100.f, false, false, false},
        {"down and right", downRight, 100.f, 100.f, false, false, false},
        {"a third or less is rest", nudge, 0.f, 0.f, false, false, false},
        {"throw", throwing, 0.f, 0.f, true, false, true},
        {"dash while walking", dashing, 100.f, 0.f, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hold(c.intent, {400.f, 300.f});
        EXPECT_EQ(device().axisPosition(controls::moveXAxis), c.moveX);
        EXPECT_EQ(device().axisPosition(controls::moveYAxis), c.moveY);
        EXPECT_EQ(device().buttonPressed(controls::throwButton), c.throwKnife);
        EXPECT_EQ(device().buttonPressed(controls::dashButton), c.dash);
        EXPECT_EQ(device().buttonPressed(controls::confirmButton), c.confirm);
        endFrame();
        // Everything let go between cases, so each press is a new one.
        hold(MatchBot::Intent(), {400.f, 300.f});
        endFrame();
    }
}

TEST_F(KeyboardBotTest, EnterHeldIsAConfirm) {
    // Filled by hand with Enter and no mouse button, so confirm must come without a throw, unlike
    // in the throw case above.
    KeyboardBot::Held enter;
    enter.keys = {sf::Keyboard::Enter};
    for (const sf::Event& event : bot.hold(enter, *app->window)) {
        app->handleEvent(event);
    }
    InputManager::instance().pollControllers();
    EXPECT_TRUE(device().buttonPressed(controls::confirmButton));
    EXPECT_FALSE(device().buttonPressed(controls::throwButton));
}

TEST_F(KeyboardBotTest, ThePointerGoesAlongTheAimFromThePlayer) {
    // The aim (0.3, 0.4) has length 0.5 and so the direction (0.6, 0.8). The pointer goes the full
    // aimReach along it, however weak the aim.
    MatchBot::Intent aiming;
    aiming.aimX = 0.3f;
    aiming.aimY = 0.4f;
    hold(aiming, {400.f, 300.f});
    ASSERT_TRUE(device().aimPoint().has_value());
    const sf::Vector2f expected =
        sf::Vector2f(400.f, 300.f) + sf::Vector2f(0.6f, 0.8f) * KeyboardBot::aimReach;
    // Mouse events carry whole pixels, so the point read back can be slightly off.
    EXPECT_NEAR(device().aimPoint()->x, expected.x, 1.f);
    EXPECT_NEAR(device().aimPoint()->y, expected.y, 1.f);
    endFrame();

    // No aim leaves the pointer where it was.
    hold(MatchBot::Intent(), {100.f, 100.f});
    ASSERT_TRUE(device().aimPoint().has_value());
    // The player now stands at (100, 100), but the pointer does not follow.
    EXPECT_NEAR(device().aimPoint()->x, expected.x, 1.f);
}

TEST_F(KeyboardBotTest, OnlyChangesBecomeEventsAndReleasesComeFirst) {
    KeyboardBot::Held walkAndThrow;
    walkAndThrow.keys = {sf::Keyboard::W};
    walkAndThrow.buttons = {sf::Mouse::Left};
    walkAndThrow.pointer = sf::Vector2f(500.f, 200.f);
    const auto first = bot.hold(walkAndThrow, *app->window);
    // The pointer moves before anything is pressed, so a throw already has its new aim.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].type, sf::Event::MouseMoved);
    EXPECT_EQ(first[1].type, sf::Event::KeyPressed);
    EXPECT_EQ(first[1].key.code, sf::Keyboard::W);
    EXPECT_EQ(first[2].type, sf::Event::MouseButtonPressed);
    EXPECT_EQ(first[2].mouseButton.button, sf::Mouse::Left);
    // The click carries the pointer's position too, turned from the view's coordinates into window
    // pixels.
    EXPECT_EQ(sf::Vector2i(first[2].mouseButton.x, first[2].mouseButton.y),
              app->window->mapCoordsToPixel({500.f, 200.f}));

    EXPECT_TRUE(bot.hold(walkAndThrow, *app->window).empty()) << "nothing changed";

    // No pointer is set, so no move is sent. W and the left button go up before D goes down, so
    // the game does not see W and D held together in between.
    KeyboardBot::Held walkRight;
    walkRight.keys = {sf::Keyboard::D};
    const auto second = bot.hold(walkRight, *app->window);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0].type, sf::Event::KeyReleased);
    EXPECT_EQ(second[0].key.code, sf::Keyboard::W);
    EXPECT_EQ(second[1].type, sf::Event::MouseButtonReleased);
    EXPECT_EQ(second[2].type, sf::Event::KeyPressed);
    EXPECT_EQ(second[2].key.code, sf::Keyboard::D);
}

}  // namespace
