#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/FramePacer.hpp"
#include "support/TestWorld.hpp"

namespace {

// Frames of the given length, as many as the pacer times and then some.
void show(FramePacer& pacer, sf::RenderWindow& window, sf::Time frame) {
    for (int i = 0; i < FramePacer::settlingFrames + FramePacer::timedFrames + 5; ++i) {
        pacer.onFrame(window, frame);
    }
}

// How the pacer asked the window to be paced; SFML cannot be asked afterwards.
struct Pacing {
    bool verticalSync;
    unsigned int frameLimit;
    bool operator==(const Pacing& other) const {
        return verticalSync == other.verticalSync && frameLimit == other.frameLimit;
    }
};

void PrintTo(const Pacing& p, std::ostream* os) {
    *os << (p.verticalSync ? "vertical sync" : "no vertical sync") << ", limit " << p.frameLimit;
}

FramePacer::Pace recordInto(std::vector<Pacing>& asked) {
    return [&asked](sf::RenderWindow&, bool verticalSync, unsigned int frameLimit) {
        asked.push_back({verticalSync, frameLimit});
    };
}

const Pacing verticalSync{true, 0};
const Pacing limitedTo60{false, 60};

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

// A level loading while the frames are timed is one slow frame among
// them: the others still show whether vertical sync holds.
TEST(FramePacerTest, SlowStartUpFramesHideNoMissingVerticalSync) {
    constexpr int firstTimed = FramePacer::settlingFrames + 1;
    constexpr int lastTimed = FramePacer::settlingFrames + FramePacer::timedFrames;
    struct Case {
        const char* what;
        sf::Time frame;
        std::set<int> slowFrames;
        Pacing pacing;
    };
    const Case cases[] = {
        {"no vertical sync, a level loads first", sf::milliseconds(1), {firstTimed}, limitedTo60},
        {"no vertical sync, a level loads last", sf::milliseconds(1), {lastTimed}, limitedTo60},
        {"no vertical sync, three loads",
         sf::milliseconds(1),
         {firstTimed, firstTimed + 9, lastTimed - 2},
         limitedTo60},
        {"vertical sync, a level loads", sf::microseconds(16667), {firstTimed + 3}, verticalSync},
    };
    auto window = TestWorld::makeWindow(32, 32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Pacing> asked;
        FramePacer pacer(60, recordInto(asked));
        pacer.start(*window);
        for (int frame = 1; frame <= lastTimed + 5; ++frame) {
            pacer.onFrame(*window, c.slowFrames.count(frame) != 0 ? sf::seconds(3.f) : c.frame);
        }
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), c.pacing);
        EXPECT_EQ(pacer.limited(), c.pacing == limitedTo60);
    }
}

// A window made anew asks for vertical sync again, and its frames are timed
// again: the new one may not get what the last one got.
TEST(FramePacerTest, EachStartAsksForVerticalSyncAndTimesAgain) {
    auto window = TestWorld::makeWindow(32, 32);
    std::vector<Pacing> asked;
    FramePacer pacer(60, recordInto(asked));
    pacer.start(*window);
    show(pacer, *window, sf::milliseconds(1));
    pacer.start(*window);
    EXPECT_FALSE(pacer.limited());
    show(pacer, *window, sf::milliseconds(1));
    pacer.start(*window);
    show(pacer, *window, sf::microseconds(16667));
    EXPECT_EQ(asked, (std::vector<Pacing>{verticalSync, limitedTo60, verticalSync, limitedTo60,
                                          verticalSync}));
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
