/*
 * Drives the TimerManager singleton with a test clock and compares the order and time in which its
 * callbacks run. Most tests use the fixture's pollAfter(), which moves both clocks and then polls,
 * and collect what fired in one shared log. The later tests put the timers beside screens and game
 * objects, to pin down where in a frame the poll comes and that a change of screen leaves a
 * waiting timer alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/StateManager.hpp"
#include "core/TimerManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/TestWorld.hpp"

namespace {

using Log = std::vector<std::string>;

class TimerManagerTest : public ::testing::Test {
protected:
    // Advances the clock by one frame and polls, as the frame loop does.
    void pollAfter(sf::Time frame) {
        // The clock has to move before update() runs the callbacks, because record() takes its
        // time stamp from world.clock while they run. Moved afterwards, each stamp would be one
        // frame early.
        world.clock.advance(frame);
        timers.advance(frame);
        timers.update();
    }

    // "name@milliseconds" when the timer fires.
    std::function<void()> record(const std::string& name) {
        // The name is captured by value, as the callback runs long after the caller's string is
        // gone. The fixture is captured by pointer and must outlive the timer.
        return [this, name] {
            log.push_back(name + "@" + std::to_string(world.clock.now().asMilliseconds()));
        };
    }

    TestWorld world;
    TimerManager& timers = TimerManager::instance();
    Log log;
};

struct OrderCase {
    std::string name;
    sf::Time firstDelay;
    sf::Time secondDelay;
    sf::Time frame;
    Log fired;
};

// GoogleTest finds this by argument lookup and prints a failing case by its name; without it the
// struct would be shown as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

class TimerOrderTest : public TimerManagerTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TimerOrderTest, DueTimersFireAtTheFirstPollAtOrAfterTheirTime) {
    const OrderCase& c = GetParam();
    timers.addTimer(c.firstDelay, record("first"));
    timers.addTimer(c.secondDelay, record("second"));

    // The limit of 60 seconds on the test clock ends the loop when a timer never fires, so the
    // comparison below fails and the test does not hang.
    while (!timers.timers.empty() && world.clock.now() < sf::seconds(60)) {
        pollAfter(c.frame);
    }

    EXPECT_EQ(log, c.fired);
}

// With frames of 700 ms the polls come at 700 and 1400, so delays of 1200 and 1000 are both due at
// 1400 and fire in the order added, not by due time. With frames of 300 ms a delay of 1000 waits
// for the poll at 1200, and one of 2500 for the poll at 2700.
const OrderCase orderCases[] = {
    {"ShorterDelayFiresFirst",
     sf::seconds(2),
     sf::seconds(1),
     sf::milliseconds(100),
     {"second@1000", "first@2000"}},
    {"SameDelayFiresInTheOrderAdded",
     sf::seconds(10),
     sf::seconds(10),
     sf::milliseconds(100),
     {"first@10000", "second@10000"}},
    {"DueInTheSameFrameFireInTheOrderAdded",
     sf::milliseconds(1200),
     sf::seconds(1),
     sf::milliseconds(700),
     {"first@1400", "second@1400"}},
    {"DelayIsRoundedUpToTheNextFrame",
     sf::seconds(1),
     sf::milliseconds(2500),
     sf::milliseconds(300),
     {"first@1200", "second@2700"}},
};

INSTANTIATE_TEST_SUITE_P(Delays, TimerOrderTest, ::testing::ValuesIn(orderCases),
                         [](const auto& info) { return info.param.name; });

TEST_F(TimerManagerTest, TimerAddedByACallbackFiresInALaterPoll) {
    // The added delay counts from the poll that ran the callback: 1000 + 2000 gives 3000. The 40
    // frames reach 4000 ms, enough for both timers to fire and leave the list.
    timers.addTimer(sf::seconds(1), [this] {
        log.push_back("first");
        timers.addTimer(sf::seconds(2), record("added"));
    });

    for (int frame = 0; frame < 40; ++frame) {
        pollAfter(sf::milliseconds(100));
    }

    EXPECT_EQ(log, (Log{"first", "added@3000"}));
    EXPECT_TRUE(timers.timers.empty());
}

TEST_F(TimerManagerTest, ManyTimersAddedByACallbackRunInOrderInTheSameWalk) {
    // The callback grows the list's storage many times while the walk is
    // inside it; zero delays fire in the same walk, the later one stays.
    timers.addTimer(sf::seconds(5), record("late"));
    // The list grows to "late", this timer, the 300 numbered ones, "pending" and then the three
    // nested ones, which are added only while the numbered ones run. The walk therefore has to
    // pass over "pending", which is not due, and still reach the nested timers behind it.
    timers.addTimer(sf::Time::Zero, [this] {
        log.push_back("burst");
        for (int i = 0; i < 300; ++i) {
            timers.addTimer(sf::Time::Zero, [this, i] {
                log.push_back(std::to_string(i));
                if (i % 100 == 99) {
                    timers.addTimer(sf::Time::Zero, record("nested" + std::to_string(i)));
                }
            });
        }
        timers.addTimer(sf::seconds(1), record("pending"));
    });

    pollAfter(sf::Time::Zero);

    Log expected = {"burst"};
    for (int i = 0; i < 300; ++i) {
        expected.push_back(std::to_string(i));
    }
    expected.insert(expected.end(), {"nested99@0", "nested199@0", "nested299@0"});
    EXPECT_EQ(log, expected);
    // The two timers that were not due stay in the order they were added. The size is asserted
    // first because the next lines index the list.
    ASSERT_EQ(timers.timers.size(), 2u);
    EXPECT_EQ(timers.timers[0].delay, sf::seconds(5));
    EXPECT_EQ(timers.timers[1].delay, sf::seconds(1));
}

TEST_F(TimerManagerTest, EmptyCallbackIsRefused) {
    EXPECT_THROW(timers.addTimer(sf::seconds(1), nullptr), std::invalid_argument);
    EXPECT_TRUE(timers.timers.empty());
}

// A screen that runs a script in its update.
class ScriptedState : public State {
public:
    // Without a script the function stays empty, and update() tests for that because calling an
    // empty std::function throws.
    explicit ScriptedState(std::function<void()> onUpdate = {}) : onUpdate_(std::move(onUpdate)) {}

    void init(StateManager& owner, std::shared_ptr<sf::RenderWindow>) override { manager = &owner; }
    void cleanup() override { GameObjectManager::instance().clear(); }
    void update(sf::Time) override {
        if (onUpdate_) {
            onUpdate_();
        }
    }

private:
    std::function<void()> onUpdate_;
};

// Logs "object" in every update and, once asked, adds a zero-delay timer.
class TimerProbe : public Component {
public:
    explicit TimerProbe(Log& log) : log_(log) {}

    void update(sf::Time) override {
        log_.push_back("object");
        if (addTimerNow) {
            // The request is cleared before the timer is added, so one request makes one timer
            // however many updates follow.
            addTimerNow = false;
            // The callback reaches the log through this probe, so the probe has to be alive when
            // the timer fires.
            TimerManager::instance().addTimer(sf::Time::Zero, [this] { log_.push_back("timer"); });
        }
    }

    bool addTimerNow = false;

private:
    Log& log_;
};

TEST_F(TimerManagerTest, ZeroDelayTimerFiresInTheFrameOfTheScreenUpdateThatAddedIt) {
    int frame = 0;
    StateManager& screens = StateManager::instance();
    // The script holds the frame counter by reference and so sees the value the loop below has set
    // for the current step.
    screens.addState("game", std::make_unique<ScriptedState>([&] {
                         log.push_back("screen");
                         if (frame == 1) {
                             timers.addTimer(sf::Time::Zero, [this] { log.push_back("timer"); });
                         }
                     }));
    testing::internal::CaptureStderr();
    auto app = world.startApplication();
    testing::internal::GetCapturedStderr();
    screens.switchState("game");
    GameObject* object = GameObjectManager::instance().add(std::make_unique<GameObject>("probe"));
    auto* probe = object->addComponent(std::make_unique<TimerProbe>(log));

    for (frame = 0; frame < 4; ++frame) {
        // An object's update comes after the poll: its timer waits a frame.
        probe->addTimerNow = frame == 2;
        world.step(*app, Application::simulationStep());
        log.push_back("|");
    }

    // Each step runs the screen, then the poll, then the objects. A timer the screen adds in frame
    // 1 fires between "screen" and "object" of that frame, while one the object adds in frame 2
    // has missed the poll and fires in frame 3.
    EXPECT_EQ(log, (Log{"screen", "object", "|",           //
                        "screen", "timer", "object", "|",  //
                        "screen", "object", "|",           //
                        "screen", "timer", "object", "|"}));
}

TEST_F(TimerManagerTest, PendingTimerSurvivesAScreenChange) {
    StateManager& screens = StateManager::instance();
    screens.addState("menu", std::make_unique<ScriptedState>());
    screens.addState("game", std::make_unique<ScriptedState>());
    screens.switchState("menu");
    State* current = nullptr;
    // The callback reads the current screen when it fires, not when it is added. The polls come at
    // 1000, 1999 and 2000 ms, so it must still be waiting at 1999 and see "game" at 2000.
    timers.addTimer(sf::seconds(2), [&] { current = screens.current; });

    pollAfter(sf::seconds(1));
    screens.switchState("game");
    pollAfter(sf::milliseconds(999));
    EXPECT_EQ(current, nullptr);
    pollAfter(sf::milliseconds(1));

    EXPECT_EQ(current, screens.getState("game"));
    EXPECT_TRUE(timers.timers.empty());
}

}  // namespace
