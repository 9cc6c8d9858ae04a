/*
 * Checks how an AnimationComponent picks frames from a sheet and moves through them with time.
 * Tests prepare a component with named animations, play one, hand the component to a spawned
 * object and then feed it chosen time steps. After that they compare the index within the
 * animation, the sheet frame read back from the texture rectangle, the time carried over and the
 * stopped flag. The index and the rectangle can differ for a while, because play() changes the
 * animation at once but the picture only at the next step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "scene/AnimationComponent.hpp"
#include "support/Canvas.hpp"
#include "support/Scene.hpp"
#include "support/SheetFixture.hpp"
#include "support/TestWorld.hpp"

namespace {

// The sheet frame number the sprite shows, read back from its texture rectangle.
int shownFrame(const AnimationComponent& animation) {
    // The sheet has four frames to a row. With 16 pixel frames, a rectangle at left 16, top 32
    // gives 32 / 16 * 4 + 16 / 16 = 9.
    const sf::IntRect rect = animation.getTextureRect();
    return rect.top / sheetFrameSize * 4 + rect.left / sheetFrameSize;
}

// The component has no animations yet; tests add and play them before it joins.
std::unique_ptr<AnimationComponent> sheetAnimation() {
    return std::make_unique<AnimationComponent>(sheetFile, sheetFrameSize, sheetFrameSize);
}

// Adds the prepared component to a new object at (80, 60) and lets it join.
AnimationComponent* join(std::unique_ptr<AnimationComponent> animation) {
    // Ownership moves to the object, so the returned pointer is valid only as long as that object
    // lives.
    AnimationComponent* joined = spawn("animated", {80, 60})->addComponent(std::move(animation));
    updateScene();
    return joined;
}

// Four frames, 10 per second, looping.
AnimationComponent* joinWalk() {
    auto animation = sheetAnimation();
    animation->addAnimation("walk", {0, 1, 2, 3}, 10, true);
    animation->play("walk");
    return join(std::move(animation));
}

class AnimationTest : public ::testing::Test {
protected:
    TestWorld world;
};

TEST_F(AnimationTest, SplatterPlaysOnceThroughTheFrameLoopAndStopsOnItsLastFrame) {
    auto app = world.startApplication();
    auto created = sheetAnimation();
    created->addAnimation("splatter", {0, 1, 2, 3, 4}, 10, false);
    created->play("splatter");
    AnimationComponent* splatter = spawn("blood")->addComponent(std::move(created));
    world.step(*app, sf::Time::Zero);  // joins; the first frame time is zero

    // At 10 frames per second a frame lasts 100 ms. Frame 4 appears at 400 ms and keeps its full
    // 100 ms, so stopped becomes true at 500 ms and not when the last frame is first shown.
    struct Moment {
        int frame;
        bool stopped;
    };
    // At 0, 0.1, ... 0.7 seconds.
    const Moment timeline[] = {{0, false}, {1, false}, {2, false}, {3, false},
                               {4, false}, {4, true},  {4, true},  {4, true}};
    for (int i = 0; i < 8; ++i) {
        if (i > 0) {
            world.step(*app, sf::milliseconds(100));
        }
        EXPECT_EQ(shownFrame(*splatter), timeline[i].frame) << "at " << i * 100 << " ms";
        EXPECT_EQ(splatter->stopped, timeline[i].stopped) << "at " << i * 100 << " ms";
    }
}

TEST_F(AnimationTest, LongFrameStepsOnceAndCarriesTheRest) {
    AnimationComponent* walk = joinWalk();

    // 250 ms hold two whole frame times and 50 ms more. The animation still moves one frame, drops
    // the second whole frame time and keeps the 50 ms, which the next 50 ms complete to another
    // step.
    updateScene(sf::milliseconds(250));
    EXPECT_EQ(walk->current->currentFrame, 1);
    EXPECT_EQ(walk->elapsed, sf::milliseconds(50));

    updateScene(sf::milliseconds(50));
    EXPECT_EQ(walk->current->currentFrame, 2);
    EXPECT_EQ(walk->elapsed, sf::Time::Zero);
}

TEST_F(AnimationTest, FramesAreCutRowByRowFromTheSheet) {
    Canvas canvas;
    auto created = sheetAnimation();
    created->addAnimation("nine", {9}, 8, true);
    created->play("nine");
    AnimationComponent* nine = join(std::move(created));

    // Frame 9 lies in row 9 / 4 = 2 and column 9 % 4 = 1, hence left 16 and top 32.
    EXPECT_EQ(nine->getTextureRect(), sf::IntRect(16, 32, 16, 16));
    // The frame is centred on the owner at (80, 60).
    const sf::Image shown = canvas.drawLayers();
    // A 16 by 16 frame centred on (80, 60) covers x 72 to 87 and y 52 to 67. These are two
    // opposite corners; the black pixels checked next lie one column outside on either side.
    EXPECT_EQ(shown.getPixel(72, 52), sheetFrameColour(9));
    EXPECT_EQ(shown.getPixel(87, 67), sheetFrameColour(9));
    EXPECT_EQ(shown.getPixel(71, 52), sf::Color::Black);
    EXPECT_EQ(shown.getPixel(88, 67), sf::Color::Black);
}

TEST_F(AnimationTest, PlayingTheCurrentAnimationEveryFrameDoesNotRestartIt) {
    AnimationComponent* walk = joinWalk();

    for (int i = 0; i < 10; ++i) {
        // If this call reset the carried time, 50 ms would never add up to the 100 ms of a frame
        // and the index would stay 0.
        walk->play("walk");
        updateScene(sf::milliseconds(50));
    }

    EXPECT_EQ(walk->current->currentFrame, 1);  // five steps through four frames
    EXPECT_EQ(shownFrame(*walk), 1);
}

TEST_F(AnimationTest, SwitchingShowsTheNewAnimationFromTheNextStepWhereItWasLeft) {
    auto created = sheetAnimation();
    created->addAnimation("idle_left", {12, 14}, 8, true);
    created->addAnimation("walk_left", {13, 15}, 8, true);
    created->play("idle_left");
    AnimationComponent* player = join(std::move(created));
    // One frame time at 8 frames per second, so an update by this amount makes exactly one step.
    const sf::Time step = sf::microseconds(125000);

    EXPECT_EQ(shownFrame(*player), 12);
    updateScene(step);
    EXPECT_EQ(shownFrame(*player), 14);

    // The picture stays on 14 until the next step. That step moves walk_left from index 0 to index
    // 1, so 15 appears and 13 is skipped.
    player->play("walk_left");
    EXPECT_EQ(shownFrame(*player), 14);
    updateScene(step);
    EXPECT_EQ(shownFrame(*player), 15);

    player->play("idle_left");
    EXPECT_EQ(shownFrame(*player), 15);
    updateScene(step);
    EXPECT_EQ(shownFrame(*player), 12);  // after 14, where it was left, comes 12 again
}

TEST_F(AnimationTest, StoppedAnimationKeepsItsFrameAndIgnoresTimeUntilResumed) {
    AnimationComponent* walk = joinWalk();
    // One step after 100 ms leaves 30 ms carried over. The stopped second must not touch them, so
    // the 70 ms after resuming are just enough for the next step.
    updateScene(sf::milliseconds(130));

    walk->stopped = true;
    updateScene(sf::seconds(1));
    EXPECT_EQ(shownFrame(*walk), 1);
    EXPECT_EQ(walk->elapsed, sf::milliseconds(30));

    walk->stopped = false;
    updateScene(sf::milliseconds(70));
    EXPECT_EQ(shownFrame(*walk), 2);
}

TEST_F(AnimationTest, PlayingAnUnknownNameIsReportedAndChangesNothing) {
    AnimationComponent* walk = joinWalk();
    // Set beforehand so that a play() which clears the flag despite the unknown name would be
    // noticed.
    walk->stopped = true;
    Animation* const before = walk->current;

    testing::internal::CaptureStderr();
    walk->play("fly");
    const std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(walk->current, before);
    EXPECT_TRUE(walk->stopped);
    // Exactly one line is expected, and it must contain the name that was asked for.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("fly"), std::string::npos) << errors;
}

TEST_F(AnimationTest, CreatorSlipsNeitherCrashNorCutGarbage) {
    struct Case {
        const char* what;
        const char* file;
        int frameWidth;
        int frameHeight;
    };
    // None of these sheets can be cut: the sprite keeps the whole picture.
    const Case cases[] = {
        {"missing sheet", "Textures/missing.png", 16, 16},
        {"frame wider than the sheet", sheetFile, 100, 16},
        {"zero frame width", sheetFile, 0, 16},
        {"negative frame width", sheetFile, -16, 16},
        {"zero frame height", sheetFile, 16, 0},
        {"frame taller than the sheet", sheetFile, 16, 100},
    };
    for (const Case& c : cases) {
        // Each case starts with fresh singletons, so objects of the previous case are not updated
        // along with this one.
        TestWorld::resetSingletons();
        // The output is captured to keep the test log readable; its text is not checked.
        testing::internal::CaptureStderr();
        auto created = std::make_unique<AnimationComponent>(c.file, c.frameWidth, c.frameHeight);
        created->addAnimation("walk", {0, 1, 2}, 10, true);
        created->play("walk");
        AnimationComponent* walk = join(std::move(created));
        // Five frame times pass while the animation has no rectangles, so stepping must cope with
        // an empty list.
        for (int i = 0; i < 5; ++i) {
            updateScene(sf::milliseconds(100));
        }
        testing::internal::GetCapturedStderr();

        const sf::Vector2u size = walk->texture->getSize();
        EXPECT_TRUE(walk->current->rects.empty()) << c.what;
        // The texture must exist even for the missing file, and the rectangle must span its full
        // size.
        EXPECT_EQ(walk->getTextureRect(), sf::IntRect(0, 0, int(size.x), int(size.y))) << c.what;
    }
}

TEST_F(AnimationTest, ReplacingThePlayedAnimationOrGivingNoRateIsSafe) {
    auto created = sheetAnimation();
    created->addAnimation("walk", {0, 1}, 10, true);
    created->play("walk");
    // The component is already playing the old "walk", so what it plays must now lead to the new
    // frames: 6 on joining, not 0.
    created->addAnimation("walk", {6, 7}, 10, true);  // replaces the one being played
    created->addAnimation("frozen", {3, 4}, 0, true);
    AnimationComponent* animation = join(std::move(created));

    EXPECT_EQ(shownFrame(*animation), 6);
    updateScene(sf::milliseconds(100));
    EXPECT_EQ(shownFrame(*animation), 7);

    animation->play("frozen");
    for (int i = 0; i < 5; ++i) {
        updateScene(sf::seconds(1));
    }
    // A rate of 0 gives no frame time to divide by, so five seconds make no step. The index is
    // compared because the rectangle changes only with a step.
    EXPECT_EQ(animation->current->currentFrame, 0);
}

}  // namespace
