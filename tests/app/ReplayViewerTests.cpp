/*
 * Drives a ReplayViewer with hand-made key presses, clicks and slices of time, then reads back its
 * frame count, label and clock. open() builds a replay in memory and starts a viewer on it;
 * press() and clickAt() feed handle(), while pass() feeds advance(), so no test has to sleep.
 * Positions are counted in simulation frames, 60 to the second, which is why a ten-second jump is
 * 600 frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/ReplayViewer.hpp"
#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "match/MatchRules.hpp"
#include "match/MatchWorld.hpp"
#include "replay/ReplayLevel.hpp"

namespace {

sf::Event keyPress(sf::Keyboard::Key code) {
    sf::Event event;
    event.type = sf::Event::KeyPressed;
    event.key = sf::Event::KeyEvent{code, false, false, false, false};
    return event;
}

class ReplayViewerTest : public ::testing::Test {
protected:
    // Players who walk about for the given seconds of a two-minute match.
    std::shared_ptr<const MatchReplay> walkingReplay(int seconds) {
        auto replay = std::make_shared<MatchReplay>();
        replay->gameVersion = "test";
        replay->levelName = "arena.tmx";
        // The hash is taken from the same fixture file that open() hands to the viewer, so replay
        // and level agree.
        replay->levelHash = ReplayLevel::hashOf(MatchWorld::fixture("arena.tmx"));
        replay->seed = 77;
        replay->matchFrames = 7201;
        for (int frame = 0; frame < seconds * 60; ++frame) {
            sim::MatchSimulation::Inputs inputs{};
            // The stick points one way for 60 frames and the other way for the next 60, so a
            // player paces to and fro instead of leaning on a wall for the whole replay.
            inputs[0].axes[controls::moveXAxis] = frame % 120 < 60 ? 100 : -100;
            replay->frames.push_back(inputs);
        }
        return replay;
    }
    ReplayViewer& open(int seconds) {
        // The viewer refers to the application of match, and start() has to run before the tests
        // send it keys or time.
        viewer = std::make_unique<ReplayViewer>(*match.application, walkingReplay(seconds),
                                                MatchWorld::fixture("arena.tmx"));
        viewer->start();
        return *viewer;
    }
    void press(sf::Keyboard::Key key) { viewer->handle(keyPress(key)); }
    // Real time passing in display frames of 1/60 s.
    void pass(float seconds) {
        // Adding up 1/60 in floating point can end one step early or late, so the tests that count
        // frames after a pass allow a small difference.
        for (float passed = 0.f; passed < seconds; passed += 1.f / 60.f) {
            viewer->advance(sf::microseconds(16667));
        }
    }

    MatchWorld match;
    // Declared after match, so it is destroyed first, while the application it was given still
    // exists.
    std::unique_ptr<ReplayViewer> viewer;
};

}  // namespace

TEST_F(ReplayViewerTest, TheLabelSaysReplayItsSpeedAndWhetherPaused) {
    ReplayViewer& shown = open(5);
    const std::string dot = " \xC2\xB7 ";
    EXPECT_EQ(shown.label(), "Replay" + dot + "1x");
    pass(1.f);
    const std::uint64_t atOneSecond = shown.playedFrames();
    EXPECT_NEAR(static_cast<double>(atOneSecond), 60.0, 2.0);
    press(sf::Keyboard::Num2);
    press(sf::Keyboard::Space);
    EXPECT_EQ(shown.label(), "Replay" + dot + "2x" + dot + "paused");
    pass(1.f);
    EXPECT_EQ(shown.playedFrames(), atOneSecond) << "paused";
    press(sf::Keyboard::Period);
    // Six or so display frames go by at 2x here, yet the count may rise by one only: the step does
    // not end the pause.
    pass(0.1f);
    EXPECT_EQ(shown.playedFrames(), atOneSecond + 1) << "one step";
    press(sf::Keyboard::Space);
    press(sf::Keyboard::Num4);
    EXPECT_EQ(shown.label(), "Replay" + dot + "4x");
    pass(0.5f);
    // Half a second at 4x is 0.5 * 60 * 4 = 120 frames on top of the single step; the tolerance of
    // 4 is one display frame at that speed.
    EXPECT_NEAR(static_cast<double>(shown.playedFrames()), atOneSecond + 1 + 120.0, 4.0);
}

// At its end the replay offers "Watch again" (from the first frame) and
// "Back", rather than standing on its last frame; the seats are as before.
TEST_F(ReplayViewerTest, AtTheEndItOffersWatchAgainOrBack) {
    InputManager& input = InputManager::instance();
    // Only the address is kept, to compare with the device in the seat once the viewer is gone.
    const InputDevice* first = input.slot(0).device.get();
    ReplayViewer& shown = open(2);
    EXPECT_FALSE(shown.ended());
    // Three seconds outlast the two-second replay, so the count has to stop at 2 * 60 = 120.
    pass(3.f);
    EXPECT_TRUE(shown.ended());
    EXPECT_EQ(shown.playedFrames(), 120u);
    EXPECT_EQ(shown.endSelection(), 0);
    press(sf::Keyboard::Enter);
    EXPECT_FALSE(shown.ended()) << "watched again";
    EXPECT_LT(shown.playedFrames(), 5u);
    pass(3.f);
    ASSERT_TRUE(shown.ended());
    press(sf::Keyboard::Down);
    EXPECT_EQ(shown.endSelection(), 1);
    EXPECT_FALSE(shown.done());
    press(sf::Keyboard::Enter);
    EXPECT_TRUE(shown.done());
    // This also ends the life of what shown refers to, so only the seat is looked at from here on.
    viewer.reset();
    EXPECT_EQ(input.slot(0).device.get(), first) << "the seat is given back";
}

// Right and Left jump 10 s on and back, the clock showing the second landed on.
TEST_F(ReplayViewerTest, LeftAndRightJumpTenSeconds) {
    ReplayViewer& shown = open(30);
    pass(2.f);
    const std::uint64_t start = shown.playedFrames();
    press(sf::Keyboard::Right);
    // No time passes between the key and this check, so the jump has to be complete when handle()
    // returns.
    EXPECT_EQ(shown.playedFrames(), start + 600);
    press(sf::Keyboard::Right);
    EXPECT_EQ(shown.playedFrames(), start + 1200);
    const std::string clockAtJump = MatchRules::clockText(match.game().secondsLeft());
    press(sf::Keyboard::Left);
    EXPECT_EQ(shown.playedFrames(), start + 600);
    // The clock counts down from 120 s: with start at about 120 frames, frame 720 is 12 s in and
    // leaves 108 s.
    EXPECT_EQ(MatchRules::clockText(match.game().secondsLeft()),
              MatchRules::clockText(120.f - static_cast<float>(start + 600) / 60.f));
    EXPECT_NE(clockAtJump, MatchRules::clockText(match.game().secondsLeft()));
    // Back past the start lands on it; on past the end, at the end.
    press(sf::Keyboard::Left);
    // The first press returns to about frame 120; this one would go some 480 frames before the
    // start and has to stop there.
    press(sf::Keyboard::Left);
    EXPECT_LE(shown.playedFrames(), 1u);
    // Far beyond the 30 * 60 = 1800 frames of the replay, so the seek ends on the last of them.
    shown.seek(100000);
    EXPECT_EQ(shown.playedFrames(), 1800u);
    EXPECT_TRUE(shown.ended());
}

namespace {

sf::Event clickAt(const Application& application, sf::Vector2f point) {
    // Mouse events carry window pixels, while the timeline's area is in view coordinates, so the
    // point is converted through the window's current view.
    const sf::Vector2i pixel = application.window->mapCoordsToPixel(point);
    sf::Event event;
    event.type = sf::Event::MouseButtonPressed;
    event.mouseButton = sf::Event::MouseButtonEvent{sf::Mouse::Left, pixel.x, pixel.y};
    return event;
}

}  // namespace

// A click on the timeline lands on the second under the pointer, on or back.
TEST_F(ReplayViewerTest, AClickOnTheTimelineLandsOnTheSecondUnderThePointer) {
    ReplayViewer& shown = open(60);
    EXPECT_EQ(shown.timeText(), "0 : 0 / 1 : 0");
    const sf::FloatRect bar = ReplayViewer::timelineArea();
    struct Case {
        float share;
        std::uint64_t second;
    };
    // The order matters: from 30 s back to 15, on to 54 and back to 0, so both directions are
    // tried.
    for (const Case& c : {Case{0.5f, 30}, Case{0.25f, 15}, Case{0.9f, 54}, Case{0.f, 0}}) {
        SCOPED_TRACE(c.share);
        viewer->handle(clickAt(*match.application,
                               {bar.left + bar.width * c.share + 1.f, bar.top + bar.height / 2}));
        EXPECT_EQ(shown.playedFrames(), c.second * 60);
    }
    // Above the middle of the bar, where a click taken by its x alone would jump to second 30.
    viewer->handle(clickAt(*match.application, {bar.left + bar.width / 2, bar.top - 40.f}));
    EXPECT_EQ(shown.playedFrames(), 0u) << "a click beside the bar jumps nowhere";
    pass(1.f);
    EXPECT_EQ(shown.timeText(), "0 : 1 / 1 : 0");
}
