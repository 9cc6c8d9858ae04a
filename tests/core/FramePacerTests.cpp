#include <gtest/gtest.h>

#include "core/FramePacer.hpp"
#include "support/TestWorld.hpp"

namespace {

// Frames of the given length, as many as the pacer times and then some.
void show(FramePacer& pacer, sf::RenderWindow& window, sf::Time frame) {
    for (int i = 0; i < FramePacer::settlingFrames + FramePacer::timedFrames + 5; ++i) {
        pacer.onFrame(window, frame);
    }
}

TEST(FramePacerTest, FramesQuickerThanTheDisplayTurnOnTheFrameLimit) {
    struct Case {
        const char* what;
        unsigned int rate;
        sf::Time frame;
        bool limited;
    };
    const Case cases[] = {
        {"vertical sync holds 60 Hz", 60, sf::microseconds(16667), false},
        {"vertical sync holds 144 Hz", 144, sf::microseconds(6944), false},
        {"a slow machine under vertical sync", 60, sf::milliseconds(40), false},
        {"no vertical sync: 1000 frames a second", 60, sf::milliseconds(1), true},
        {"no vertical sync on a busy machine: 70 a second", 60, sf::microseconds(14286), true},
        {"no vertical sync: frames take no time", 60, sf::Time::Zero, true},
        {"no vertical sync at 144 Hz", 144, sf::milliseconds(2), true},
        {"an unknown rate counts as 60", 0, sf::milliseconds(5), true},
    };
    auto window = TestWorld::makeWindow(32, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramePacer pacer(c.rate);
        show(pacer, *window, c.frame);
        EXPECT_EQ(pacer.limited(), c.limited);
    }
    // The test window keeps running unpaced.
    window->setFramerateLimit(0);
    window->setVerticalSyncEnabled(false);
}

TEST(FramePacerTest, OnlyFramesAfterTheSettlingOnesAreTimed) {
    auto window = TestWorld::makeWindow(32, 32);
    FramePacer pacer;
    // Start-up frames come quickly, then vertical sync holds.
    for (int i = 0; i < FramePacer::settlingFrames; ++i) {
        pacer.onFrame(*window, sf::Time::Zero);
    }
    show(pacer, *window, sf::microseconds(16667));
    EXPECT_FALSE(pacer.limited());
    EXPECT_EQ(pacer.displayRate(), 60u);
    window->setVerticalSyncEnabled(false);
}

}  // namespace
