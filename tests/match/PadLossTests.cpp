/*
 * Unplugs players' pads in the middle of a match and checks that it waits, says whose pad is
 * missing and goes on after a button press. Destroying a virtual pad is what pulls it out, and
 * plugging another one in fills the empty seat. Each step is followed by a frame or more, since
 * the match notices pads and presses while it runs. The clock, player 2's position and the number
 * of knives show whether play really stood still.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "match/MatchWorld.hpp"
#include "support/VirtualPads.hpp"
#include "ui/Label.hpp"

namespace {

// A match played on SDL virtual pads whose players' pads go away and come back.
class PadLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        InputManager::instance().clearControllers();
        useSdlPads();
        xbox = plugPad("xbox");
        ps = plugPad("ps");
        // As in the menu's frames before the match.
        InputManager::instance().pollControllers();
        match.startMatch();
        // A second of play first, so that the clock is already running when a pad goes.
        match.playFor(1.f);
        ASSERT_FALSE(match.game().paused);
        // The tests pull xbox as player 1's pad, so they make sense only with this seating.
        ASSERT_EQ(padOfSlot(0), xbox->id());
        ASSERT_EQ(padOfSlot(1), ps->id());
    }
    // The tests' pads go before the world's backend.
    void TearDown() override {
        xbox.reset();
        ps.reset();
        replug.reset();
    }

    // Gives -1 for a slot that is empty or holds a device that is no pad; the cast yields null for
    // both.
    static PadId padOfSlot(int slot) {
        const auto* pad =
            dynamic_cast<const Controller*>(InputManager::instance().slot(slot).device.get());
        return pad != nullptr ? pad->padId : -1;
    }
    // A hidden label counts as no text, so an empty result means the player sees no message.
    std::string pauseText() {
        auto label = match.game().gui.get<ui::Label>("pause");
        return label != nullptr && label->isVisible() ? label->getText() : "";
    }
    int knivesOfPlayerOne() {
        int knives = 0;
        for (const sim::KnifeState& knife : match.state().knives) {
            knives += knife.alive && knife.thrower == 0 ? 1 : 0;
        }
        return knives;
    }
    sf::Vector2f playerTwoAt() { return MatchWorld::object("Player 2")->getPosition(); }

    MatchWorld match;
    std::unique_ptr<VirtualPad> xbox;
    std::unique_ptr<VirtualPad> ps;
    std::unique_ptr<VirtualPad> replug;
};

TEST_F(PadLossTest, APadPulledOutPausesUntilAPadIsBackAndAButtonIsPressed) {
    xbox.reset();
    // Read before the frame that notices the loss, so that frame may not use up match time either.
    const float clock = match.game().secondsLeft();
    // Player 2 holds the stick: nothing may move while the match waits.
    ps->setStick(PadAxis::LeftX, 1.f);
    match.frame();
    const sf::Vector2f stood = playerTwoAt();
    match.frames(120);

    EXPECT_TRUE(match.game().paused);
    EXPECT_FLOAT_EQ(match.game().secondsLeft(), clock);
    EXPECT_EQ(playerTwoAt(), stood);
    EXPECT_EQ(pauseText(), "P1: reconnect your gamepad");

    // The other player's button does not bring player 1's pad back.
    ps->press(PadButton::South, true);
    // The button is held over two frames and must have no effect, as player 1's seat is still
    // empty.
    match.frames(2);
    ps->press(PadButton::South, false);
    EXPECT_TRUE(match.game().paused);

    replug = plugPad("xbox");
    match.frames(2);
    EXPECT_TRUE(match.game().paused) << "waits for a button";
    EXPECT_EQ(pauseText(), "Press a button to play on (P1 A or P2 Cross)");
    EXPECT_EQ(padOfSlot(0), replug->id());
    EXPECT_FLOAT_EQ(match.game().secondsLeft(), clock);

    replug->press(PadButton::South, true);
    match.frame();
    EXPECT_FALSE(match.game().paused);
    EXPECT_EQ(pauseText(), "");
    match.frames(60);
    // Sixty frames are one second of play; asking for 0.9 leaves room for a few frames around the
    // resume.
    EXPECT_LT(match.game().secondsLeft(), clock - 0.9f);
    EXPECT_GT(playerTwoAt().x, stood.x) << "player 2 walks on";
}

// The press that resumes is not also the player's throw: the trigger held
// on with the aiming stick pushed throws nothing until it is pressed again.
TEST_F(PadLossTest, TheTriggerThatResumesThrowsNoKnife) {
    xbox.reset();
    match.frames(3);
    replug = plugPad("xbox");
    match.frames(2);
    ASSERT_EQ(pauseText(), "Press a button to play on (P1 A or P2 Cross)");

    // The stick is already aiming when the trigger comes down, so a missing knife cannot be put
    // down to a missing aim.
    replug->setStick(PadAxis::RightX, 1.f);
    match.frames(2);
    EXPECT_TRUE(match.game().paused) << "a stick is no button";
    replug->setTrigger(PadAxis::TriggerRight, 1.f);
    match.frame();
    EXPECT_FALSE(match.game().paused);
    match.frames(30);
    EXPECT_EQ(knivesOfPlayerOne(), 0);

    // The trigger has to be seen released for a frame before it can count as pressed again.
    replug->setTrigger(PadAxis::TriggerRight, 0.f);
    match.frame();
    replug->setTrigger(PadAxis::TriggerRight, 1.f);
    match.frames(2);
    EXPECT_EQ(knivesOfPlayerOne(), 1) << "a new press throws";
}

TEST_F(PadLossTest, AnotherPadTakesTheLostPlayersPlaceAndBothLostAreNamed) {
    xbox.reset();
    ps.reset();
    match.frames(3);
    EXPECT_EQ(pauseText(), "P1: reconnect your gamepad\nP2: reconnect your gamepad");

    // A single new pad with both seats empty goes to the first of them; player 2 goes on waiting
    // until ps is back.
    replug = plugPad("switch");
    replug->addMapping();
    match.frames(2);
    EXPECT_EQ(pauseText(), "P2: reconnect your gamepad") << "the new pad is player 1's";
    EXPECT_EQ(padOfSlot(0), replug->id());
    ps = plugPad("ps");
    match.frames(2);
    ps->press(PadButton::South, true);
    match.frames(2);
    EXPECT_FALSE(match.game().paused);
}

}  // namespace
