/*
 * Drives the application with a clock the tests move by hand and checks how display time becomes
 * simulation frames. A test sets callbacks on a scripted screen, passes events to handleEvent,
 * advances the clock and updates, then reads the call log, the frame count or the managers.
 * Screens, objects and keys are reached through singletons that the application uses too. The
 * first update plays a frame even when no time has passed, so tests that count frames spend it
 * first. The later tests record how the game window is opened, centred, fitted, switched and
 * paced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/GameAssembly.hpp"
#include "core/Application.hpp"
#include "core/GuardedRun.hpp"
#include "core/InputManager.hpp"
#include "core/Letterbox.hpp"
#include "core/StateManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/RenderManager.hpp"
#include "support/ScriptedState.hpp"
#include "support/TestWorld.hpp"

namespace {

// Builds a key event with no modifier held; a test that needs Alt sets it afterwards. The type and
// the key member are set together, as sf::Event keeps its data in a union and the type says which
// member counts.
sf::Event keyEvent(sf::Event::EventType type, sf::Keyboard::Key code) {
    sf::Event event;
    event.type = type;
    event.key = sf::Event::KeyEvent{code, false, false, false, false};
    return event;
}

// Starts an application with one scripted screen already entered. The screen and the spawned
// components write their calls into one log, so a test can read the order of calls across both.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = world.startApplication();
        auto owned = std::make_unique<ScriptedState>("screen", log);
        // Ownership moves to the StateManager below, so the raw pointer is taken first to let
        // tests set callbacks on the screen.
        screen = owned.get();
        StateManager::instance().addState("screen", std::move(owned));
        StateManager::instance().switchState("screen");
        log.clear();
    }

    // The name doubles as the log prefix: spawn("a") leads to entries such as a.update. The
    // returned pointer is not the caller's to delete.
    GameObject* spawn(const std::string& name) {
        auto object = std::make_unique<GameObject>(name);
        object->addComponent(std::make_unique<RecordingComponent>(name, log));
        return GameObjectManager::instance().add(std::move(object));
    }

    // One update of the frame loop after dt, however long: the frame loop's
    // own limits apply.
    void updateAfter(sf::Time dt) {
        world.clock.advance(dt);
        app->update();
    }

    // The time of one simulation frame: an update after it plays one.
    const sf::Time frame = Application::simulationStep();
    // Declared before world and app so that it is destroyed after them: screens and components log
    // their own destruction too.
    CallLog log;
    TestWorld world;
    std::unique_ptr<Application> app;
    // Not owned; it dangles once the screen is destroyed, as it is by app->shutdown().
    ScriptedState* screen = nullptr;
};

TEST_F(ApplicationTest, ScreenThenObjectsEachFrame) {
    spawn("a");
    // The first update plays a frame whatever the clock says; its calls are cleared away so that
    // the log holds one ordinary frame.
    world.step(*app, sf::Time::Zero);
    log.clear();

    world.step(*app, frame);

    EXPECT_EQ(log, (CallLog{"screen.update", "a.update"}));
}

TEST_F(ApplicationTest, KeyEdgeHoldsForScreenAndObjectsOfOneFrame) {
    GameObject* object = spawn("a");
    world.step(*app, sf::Time::Zero);
    CallLog edges;
    auto probe = [&](const std::string& who) {
        edges.push_back(who +
                        (InputManager::instance().keyPressed(sf::Keyboard::A) ? " yes" : " no"));
    };
    screen->onUpdate = [&](sf::Time) { probe("screen"); };
    // The cast holds because spawn() adds a RecordingComponent as the object's first component.
    // The hook is told which call it is, so it probes on update only.
    static_cast<RecordingComponent*>(object->components[0].get())->hook =
        [&](const std::string& call) {
            if (call == "update") {
                probe(call);
            }
        };

    app->handleEvent(keyEvent(sf::Event::KeyPressed, sf::Keyboard::A));
    world.step(*app, frame);
    world.step(*app, frame);

    EXPECT_EQ(edges, (CallLog{"screen yes", "update yes", "screen no", "update no"}));
}

// Whole simulation frames of 1/60 s, as many as the display frames' time
// gathers, at most a quarter second's worth at once; above 60 Hz the drawing
// is told how far it is between two frames.
TEST_F(ApplicationTest, WholeSimulationFramesRunAsTimeGathers) {
    spawn("a");
    world.step(*app, sf::Time::Zero);
    const std::uint64_t start = app->simulationFrameCount();
    std::vector<sf::Time> times;
    screen->onUpdate = [&](sf::Time dt) { times.push_back(dt); };
    std::vector<std::uint64_t> frames;
    std::vector<float> blends;
    // With a step of 16666 microseconds, 7000 and 14000 run nothing, 21000 runs one and keeps
    // 4334, 44334 runs two and keeps 11002. The last second counts as 250000, so 261002 runs
    // fifteen. The running total is 0, 0, 1, 3, 18.
    for (int milliseconds : {7, 7, 7, 40, 1000}) {
        updateAfter(sf::milliseconds(milliseconds));
        frames.push_back(app->simulationFrameCount() - start);
        blends.push_back(RenderManager::instance().blend);
    }

    EXPECT_EQ(frames, (std::vector<std::uint64_t>{0, 0, 1, 3, 18}));
    EXPECT_EQ(times, std::vector<sf::Time>(18, Application::simulationStep()));
    // The blend is the time gathered over the step: 7000 / 16666 = 0.42 and 14000 / 16666 = 0.84.
    // After the 40 ms update 11002 microseconds remain, which would be 0.66, but the blend is 1
    // there.
    EXPECT_NEAR(blends[0], 0.42f, 1e-3f);
    EXPECT_NEAR(blends[1], 0.84f, 1e-3f);
    EXPECT_EQ(blends[3], 1.f) << "slower than 60 Hz draws where the objects are";
}

TEST_F(ApplicationTest, ATapActsInTheNextSimulationFrameOnce) {
    world.step(*app, sf::Time::Zero);
    const std::uint64_t start = app->simulationFrameCount();
    int seen = 0;
    screen->onUpdate = [&](sf::Time) {
        seen += InputManager::instance().keyPressed(sf::Keyboard::A) ? 1 : 0;
    };

    // Both events arrive before a simulation frame has run, so the key is already up again by
    // then; the press has to be kept until a frame sees it.
    app->handleEvent(keyEvent(sf::Event::KeyPressed, sf::Keyboard::A));
    app->handleEvent(keyEvent(sf::Event::KeyReleased, sf::Keyboard::A));
    world.step(*app, sf::milliseconds(7));
    EXPECT_EQ(seen, 0) << "no simulation frame yet";
    // 7 + 10 = 17 ms runs one frame and keeps 334 microseconds; two more updates reach 20334 and
    // run the second, and the last leaves 13668 over. With two frames run, a press that was not
    // used up would be seen twice.
    for (int i = 0; i < 4; ++i) {
        world.step(*app, sf::milliseconds(10));
    }

    EXPECT_EQ(app->simulationFrameCount() - start, 2u);
    EXPECT_EQ(seen, 1);
}

// An online match waits for the other player's inputs: while the gate says
// no, no simulation frame runs, the update hook still runs every update, and
// the time owed meanwhile is at most one update's frames, caught up after.
TEST_F(ApplicationTest, FramesWaitForTheGateWhileTheUpdateHookRunsEveryUpdate) {
    world.step(*app, sf::Time::Zero);
    const std::uint64_t start = app->simulationFrameCount();
    bool ready = false;
    int asked = 0;
    int hooked = 0;
    // A no ends the asking for that update, although each 100 ms alone would be enough for six
    // frames.
    app->simulationFrameReady = [&] {
        ++asked;
        return ready;
    };
    app->eachUpdate = [&] { ++hooked; };
    int updates = 0;
    screen->onUpdate = [&](sf::Time) { ++updates; };

    for (int i = 0; i < 10; ++i) {
        world.step(*app, sf::milliseconds(100));
    }
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(app->simulationFrameCount() - start, 0u);
    EXPECT_EQ(hooked, 10);
    EXPECT_EQ(asked, 10) << "asked once per update while it says no";

    ready = true;
    world.step(*app, sf::Time::Zero);
    // The ten updates gathered 1 s, cut to 250000 microseconds. Fifteen frames take 15 * 16666 =
    // 249990, so 10 microseconds stay, and the next 17 ms gives just one frame.
    EXPECT_EQ(app->simulationFrameCount() - start, 15u) << "a second held owes one update's frames";
    world.step(*app, sf::milliseconds(17));
    EXPECT_EQ(app->simulationFrameCount() - start, 16u) << "nothing more is owed";
    EXPECT_EQ(hooked, 12);
}

// An update that runs as many frames as it may keeps no more than one of
// them owed: a long stall slows the game down once instead of hurrying it on
// for many updates after.
TEST_F(ApplicationTest, AStallLeavesNoBacklogBeyondOneFrame) {
    world.step(*app, sf::Time::Zero);
    // After a wait at the gate, a stall owes two updates' frames; the update
    // runs its fifteen and keeps one.
    bool ready = false;
    app->simulationFrameReady = [&] { return ready; };
    for (int i = 0; i < 10; ++i) {
        world.step(*app, sf::milliseconds(100));
    }
    ready = true;
    const auto framesIn = [&](sf::Time dt) {
        const std::uint64_t before = app->simulationFrameCount();
        updateAfter(dt);
        return app->simulationFrameCount() - before;
    };
    // The 250000 microseconds owed from the gate and the 250000 of this update are worth about
    // thirty frames; fifteen run, and the rest is cut to one.
    EXPECT_EQ(framesIn(Application::maxFrameTime()), 15u);
    EXPECT_EQ(framesIn(sf::Time::Zero), 1u) << "one frame was owed, not fifteen";
    EXPECT_EQ(framesIn(sf::Time::Zero), 0u);
}

// The first update shows the first screen at once, however little time the
// clock gives it; after it, the clock decides.
TEST_F(ApplicationTest, TheFirstUpdatePlaysAFrameThenTheClockDecides) {
    std::vector<sf::Time> times;
    screen->onUpdate = [&](sf::Time dt) { times.push_back(dt); };

    world.step(*app, sf::Time::Zero);
    EXPECT_EQ(times.size(), 1u);
    world.step(*app, sf::milliseconds(7));
    EXPECT_EQ(times.size(), 1u);
    world.step(*app, sf::milliseconds(10));

    EXPECT_EQ(times, std::vector<sf::Time>(2, Application::simulationStep()));
}

TEST_F(ApplicationTest, AnUpdatePlaysNoFramesForScreenSwitchesAndAtMostAQuarterSecond) {
    std::vector<std::string> played;
    auto owned = std::make_unique<ScriptedState>("level", log);
    ScriptedState* level = owned.get();
    StateManager::instance().addState("level", std::move(owned));
    // Entering either screen takes seconds, as loading a level can.
    level->onInit = [&] { world.clock.advance(sf::seconds(3)); };
    // Set after SetUp has entered the screen, so it acts only when the test enters it again.
    screen->onInit = [&] { world.clock.advance(sf::seconds(2)); };
    bool leave = false;
    level->onUpdate = [&](sf::Time) { played.push_back("level"); };
    screen->onUpdate = [&](sf::Time) {
        played.push_back("screen");
        if (leave) {
            leave = false;
            StateManager::instance().switchState("level");
        }
    };
    const auto framesIn = [&](sf::Time dt) {
        const std::uint64_t before = app->simulationFrameCount();
        updateAfter(dt);
        return app->simulationFrameCount() - before;
    };

    EXPECT_EQ(framesIn(sf::Time::Zero), 1u);
    EXPECT_EQ(framesIn(sf::seconds(1)), 15u) << "a quarter second at most";
    // Entered in this frame's screen update, the level loads for 3 s.
    leave = true;
    EXPECT_EQ(framesIn(frame), 1u);
    EXPECT_EQ(framesIn(frame), 1u) << "the level's loading is no time of play";
    // Entered between frames (as through a widget's event) for 2 s.
    StateManager::instance().switchState("screen");
    EXPECT_EQ(framesIn(frame), 1u) << "the screen's entering is no time of play";

    // One frame from the first update, fifteen from the long one and the one that asked for the
    // level make 17; then come one in the level and one back on the screen.
    std::vector<std::string> expected(17, "screen");
    expected.push_back("level");
    expected.push_back("screen");
    EXPECT_EQ(played, expected);
}

// One update length and the frames expected from each update in turn; the vector's length is also
// the number of updates made.
struct FrameAccumulatorCase {
    const char* name;
    sf::Time update;
    std::vector<int> framesPerUpdate;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace;
// without it a failing case would be printed as raw bytes.
void PrintTo(const FrameAccumulatorCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameAccumulatorTest : public ApplicationTest,
                             public ::testing::WithParamInterface<FrameAccumulatorCase> {};

// The carried rest decides the irregular rows. At 20 ms it grows 3334, 6668, 10002, 13336, and the
// fifth update reaches 33336, enough for two frames. At 40 ms it is 6668, then 13336, and the
// third update reaches 53336 and runs three. At 5 ms the fourth update reaches 20000 and keeps
// 3334, and three more reach 18334.
TEST_P(FrameAccumulatorTest, AccumulatorRunsWholeFramesAndCarriesTheRest) {
    world.step(*app, sf::Time::Zero);

    std::vector<int> seen;
    for (std::size_t i = 0; i < GetParam().framesPerUpdate.size(); ++i) {
        const std::uint64_t before = app->simulationFrameCount();
        updateAfter(GetParam().update);
        seen.push_back(static_cast<int>(app->simulationFrameCount() - before));
    }

    EXPECT_EQ(seen, GetParam().framesPerUpdate);
}

// A frame is 16666 microseconds, and one runs once that much has gathered:
// a display of 60 Hz, whose frames the clock gives as 16666 or 16667
// microseconds, runs one simulation frame in each of its own.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameAccumulatorTest,
    ::testing::Values(
        FrameAccumulatorCase{"Five", sf::milliseconds(5), {0, 0, 0, 1, 0, 0, 1}},
        FrameAccumulatorCase{"ExactlyOneFrame", sf::microseconds(16666), {1, 1, 1, 1}},
        FrameAccumulatorCase{"AMicrosecondOverOneFrame", sf::microseconds(16667), {1, 1, 1, 1}},
        FrameAccumulatorCase{"Twenty", sf::milliseconds(20), {1, 1, 1, 1, 2}},
        FrameAccumulatorCase{"ThirtyHertz", sf::microseconds(33333), {2, 2, 2, 2}},
        FrameAccumulatorCase{"Forty", sf::milliseconds(40), {2, 2, 3}},
        // An update counts as a quarter second at most: 15 frames.
        FrameAccumulatorCase{"SlowUpdateRunsAtMostFifteenFrames", sf::seconds(1), {15, 15, 15}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, ObjectsUpdateByTheFramesLength) {
    sf::Time passed;
    // Writes each dt it gets through the pointer, so the last update's length is what remains. The
    // time pointed to has to outlive the updates.
    struct StepProbe : Component {
        sf::Time* out;
        explicit StepProbe(sf::Time* o) : out(o) {}
        void update(sf::Time dt) override { *out = dt; }
    };
    auto object = std::make_unique<GameObject>("probe");
    object->addComponent(std::make_unique<StepProbe>(&passed));
    GameObjectManager::instance().add(std::move(object));
    world.step(*app, sf::Time::Zero);
    world.step(*app, sf::milliseconds(20));

    EXPECT_EQ(passed, sf::microseconds(16666));
}

TEST_F(ApplicationTest, ObjectMadeByTheScreenUpdatesInTheSameFrame) {
    screen->onUpdate = [&](sf::Time) {
        if (GameObjectManager::instance().find("made") == nullptr) {
            spawn("made");
        }
    };

    world.step(*app, sf::Time::Zero);

    EXPECT_EQ(log.back(), "made.update");
}

TEST_F(ApplicationTest, EscapeClosesTheWindowInTheFrameItGoesDown) {
    world.step(*app, frame);
    ASSERT_TRUE(app->window->isOpen());

    app->handleEvent(keyEvent(sf::Event::KeyPressed, sf::Keyboard::Escape));
    world.step(*app, frame);

    EXPECT_FALSE(app->window->isOpen());
    EXPECT_EQ(log.back(), "screen.update") << "the rest of the frame still runs";
}

TEST_F(ApplicationTest, AScreenThatTakesEscapeKeepsTheWindowOpenUntilItDeclines) {
    bool takes = true;
    // The answer is read through the captured flag at each press: true keeps Escape with the
    // screen, false leaves it to the application, which then closes the window.
    screen->onEscape = [&] { return takes; };
    world.step(*app, frame);
    log.clear();

    app->handleEvent(keyEvent(sf::Event::KeyPressed, sf::Keyboard::Escape));
    world.step(*app, frame);
    EXPECT_TRUE(app->window->isOpen());
    EXPECT_EQ(log, (CallLog{"screen.escape", "screen.update"})) << "asked before its update";

    // Held, it is no new press: the screen is not asked again.
    world.step(*app, frame);
    // The release makes the next press a new one; the last part of the test depends on it.
    app->handleEvent(keyEvent(sf::Event::KeyReleased, sf::Keyboard::Escape));
    world.step(*app, frame);
    EXPECT_EQ(std::count(log.begin(), log.end(), "screen.escape"), 1);

    takes = false;
    app->handleEvent(keyEvent(sf::Event::KeyPressed, sf::Keyboard::Escape));
    world.step(*app, frame);
    EXPECT_FALSE(app->window->isOpen());
}

TEST_F(ApplicationTest, LosingTheFocusLetsEverythingGoAndTellsTheScreen) {
    app->handleEvent(keyEvent(sf::Event::KeyPressed, sf::Keyboard::D));
    world.step(*app, frame);
    ASSERT_TRUE(InputManager::instance().keyDown(sf::Keyboard::D));
    log.clear();

    sf::Event lost;
    lost.type = sf::Event::LostFocus;
    app->handleEvent(lost);

    // No update runs between the event and these checks: handleEvent itself lets the keys go and
    // tells the screen.
    EXPECT_FALSE(InputManager::instance().keyDown(sf::Keyboard::D));
    EXPECT_EQ(log, CallLog{"screen.focusLost"});
}

TEST_F(ApplicationTest, KeyReleaseOfANeverPressedKeyAddsNothing) {
    app->handleEvent(keyEvent(sf::Event::KeyReleased, sf::Keyboard::Q));
    world.step(*app, frame);

    EXPECT_EQ(InputManager::instance().currentKeys.count(sf::Keyboard::Q), 0u);
    EXPECT_EQ(InputManager::instance().previousKeys.count(sf::Keyboard::Q), 0u);
}

// A tap quicker than a frame is still a press: Escape closes the window.
TEST_F(ApplicationTest, PressAndReleaseInOneFrameIsAPress) {
    bool pressed = false;
    screen->onUpdate = [&](sf::Time) {
        pressed = InputManager::instance().keyPressed(sf::Keyboard::Escape);
    };
    app->handleEvent(keyEvent(sf::Event::KeyPressed, sf::Keyboard::Escape));
    app->handleEvent(keyEvent(sf::Event::KeyReleased, sf::Keyboard::Escape));
    world.step(*app, frame);

    EXPECT_TRUE(pressed);
    EXPECT_FALSE(app->window->isOpen());
}

// Keeps the type of each event it is handed, in order. The size and the drawing are empty because
// only the events matter here.
class EventRecorder : public ui::Widget {
public:
    sf::Vector2f getFullSize() const override { return {}; }
    void draw(sf::RenderTarget&) const override {}
    bool handleEvent(const sf::Event& event) override {
        types.push_back(event.type);
        return false;
    }
    std::vector<sf::Event::EventType> types;
};

TEST_F(ApplicationTest, ClosedEventClosesTheWindowAndStillReachesTheScreensWidgets) {
    auto recorder = std::make_shared<EventRecorder>();
    screen->gui.add(recorder, "recorder");
    sf::Event closed;
    closed.type = sf::Event::Closed;

    app->handleEvent(closed);
    world.step(*app, frame);
    app->render();

    EXPECT_FALSE(app->window->isOpen());
    // Comparing the whole list also shows that the event arrives exactly once.
    EXPECT_EQ(recorder->types, std::vector<sf::Event::EventType>{sf::Event::Closed});
}

TEST_F(ApplicationTest, ShutdownCleansUpTheScreenDestroysEveryScreenAndEmptiesTheScene) {
    StateManager::instance().addState("another", std::make_unique<ScriptedState>("another", log));
    spawn("a");
    world.step(*app, sf::Time::Zero);
    log.clear();

    app->shutdown();

    // The screen is cleaned up while the object still lives, the scene is emptied next, and the
    // screens are destroyed last, the one named another first although it was added second.
    EXPECT_EQ(log, (CallLog{"screen.cleanup", "a.onDisable", "a.destroyed", "another.destroyed",
                            "screen.destroyed"}));
    EXPECT_TRUE(StateManager::instance().states.empty());
    EXPECT_TRUE(GameObjectManager::instance().objects.empty());
}

TEST_F(ApplicationTest, ErrorFromAScreenEndsTheRunWithItsMessageAndExitCodeOne) {
    // The run below moves no clock; this throw is reached because the first update plays a frame
    // anyway.
    screen->onUpdate = [](sf::Time) { throw std::runtime_error("level broken at Map.tmx"); };
    std::ostringstream errors;

    const int code = GuardedRun::run([&] { app->runFrame(); }, errors);

    EXPECT_EQ(code, 1);
    EXPECT_EQ(errors.str(), "Vesperkin stopped: level broken at Map.tmx\n");
}

TEST(GuardedRunTest, CleanRunReturnsZeroAndAnythingThrownReturnsOne) {
    std::ostringstream errors;
    EXPECT_EQ(GuardedRun::run([] {}, errors), 0);
    // An int is no std::exception, so there is no message to pass on and a fixed text takes its
    // place. The same stream served the clean run before, and the exact comparison shows that run
    // wrote nothing.
    EXPECT_EQ(GuardedRun::run([] { throw 42; }, errors), 1);
    EXPECT_EQ(errors.str(), "Vesperkin stopped: unknown error\n");
}

// SFML cannot be asked for a window's title or style, so the openings are recorded.
struct Opening {
    sf::VideoMode mode;
    std::string title;
    sf::Uint32 style;
    std::optional<sf::Vector2i> position;
};

// Notes each opening and then opens the window for real, so that tests can also ask the window
// itself. The list is captured by reference and has to outlive every call of the returned opener.
Application::WindowOpener recordingOpener(std::vector<Opening>& openings) {
    return [&openings](sf::RenderWindow& window, const sf::VideoMode& mode, const sf::String& title,
                       sf::Uint32 style, std::optional<sf::Vector2i> position) {
        openings.push_back({mode, title.toAnsiString(), style, position});
        Application::openWindow(window, mode, title, style, position);
    };
}

const sf::Vector2f picture(1920, 1080);

TEST(GameWindowTest, FullScreenAtTheDesktopsOwnModeOrAResizableWindowShowingTheWholePicture) {
    TestWorld world;
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    struct Case {
        bool fullScreen;
        sf::VideoMode mode;
        sf::Uint32 style;
    };
    const Case cases[] = {
        {true, desktop, sf::Style::Fullscreen},
        {false, Application::windowedMode(desktop), sf::Style::Default},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullScreen ? "full screen" : "windowed");
        std::vector<Opening> openings;
        auto window = Application::createGameWindow(c.fullScreen, recordingOpener(openings));

        ASSERT_EQ(openings.size(), 1u);
        EXPECT_EQ(openings[0].title, "Vesperkin");
        EXPECT_EQ(openings[0].style, c.style);
        EXPECT_EQ(openings[0].mode, c.mode);
        EXPECT_EQ(openings[0].position.has_value(), !c.fullScreen);
        ASSERT_TRUE(window->isOpen());
        EXPECT_EQ(window->getView().getSize(), picture);
        // The expected viewport comes from the size the window really has, which need not be the
        // size asked for.
        EXPECT_EQ(window->getView().getViewport(),
                  Letterbox::view(window->getSize(), picture).getViewport());
    }
}

// The windowed game sits in the middle of the desktop, whatever its size, and
// the window is put there.
TEST(GameWindowTest, AWindowOpensCentredOnTheDesktop) {
    TestWorld world;
    struct Case {
        sf::VideoMode desktop;
        sf::Vector2i position;
    };
    // Two thirds of the desktop, 16:9, so a sixth of it on either side.
    const Case cases[] = {
        {sf::VideoMode(1920, 1080), {320, 180}},
        {sf::VideoMode(1366, 768), {228, 128}},
        {sf::VideoMode(1024, 768), {171, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.desktop.width) + " x " + std::to_string(c.desktop.height));
        // On the 4:3 desktop the sixth holds for the width only. Two thirds of 1024 is about 683,
        // which at 16:9 is about 384 high, so 192 is left above the window and not 768 / 6 = 128.
        EXPECT_EQ(Application::centredOn(c.desktop, Application::windowedMode(c.desktop)),
                  c.position);
    }

    std::vector<Opening> openings;
    auto window = Application::createGameWindow(false, recordingOpener(openings));
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    ASSERT_EQ(openings.size(), 1u);
    ASSERT_TRUE(openings[0].position.has_value());
    const sf::Vector2i centre(static_cast<int>(desktop.width) / 2,
                              static_cast<int>(desktop.height) / 2);
    const sf::Vector2i size(static_cast<int>(openings[0].mode.width),
                            static_cast<int>(openings[0].mode.height));
    // Halving in whole numbers can lose a pixel, hence the tolerance. A width of 683 centred on
    // 1024 would start at 170, and 170 + 341 = 511 misses the centre of 512 by one.
    EXPECT_LE(std::abs(openings[0].position->x + size.x / 2 - centre.x), 1);
    EXPECT_LE(std::abs(openings[0].position->y + size.y / 2 - centre.y), 1);
    EXPECT_EQ(window->getPosition(), *openings[0].position);
}

TEST(GameWindowTest, EveryResizeShowsThePictureWholeAndCentred) {
    TestWorld world;
    auto app = GameAssembly::makeApplication([] {
        auto window = std::make_shared<sf::RenderWindow>(sf::VideoMode(960, 540), "resize test",
                                                         sf::Style::Default);
        Application::fitPicture(*window, picture);
        return window;
    });
    app->init();
    // The sizes cover both kinds of bars and none. At 1024 x 768 the 16:9 picture is 576 high,
    // with 96 left above and below; at 2560 x 1080 it is 1920 wide, with 320 on either side; 1280
    // x 720 fits exactly.
    for (const sf::Vector2u size : {sf::Vector2u(1024, 768), sf::Vector2u(1280, 720),
                                    sf::Vector2u(600, 900), sf::Vector2u(2560, 1080)}) {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        app->window->setSize(size);
        sf::Event resized;
        resized.type = sf::Event::Resized;
        // The event is built by hand because no window events are polled here, and the application
        // fits the picture when it is told of the new size.
        resized.size = sf::Event::SizeEvent{size.x, size.y};
        app->handleEvent(resized);

        const sf::View& view = app->window->getView();
        EXPECT_EQ(view.getSize(), picture);
        EXPECT_EQ(view.getViewport(), Letterbox::view(size, picture).getViewport());
    }
}

TEST(GameWindowTest, F11AndAltEnterSwitchBetweenFullScreenAndAWindow) {
    TestWorld world;
    auto app = GameAssembly::makeApplication([] { return Application::createGameWindow(false); });
    std::vector<Opening> openings;
    // Tells the application that it starts in a window. The factory's own window is made without
    // the recorder, so openings holds only what the switches open.
    app->manageDisplay(false, recordingOpener(openings));
    app->init();
    // Kept for the comparison at the end: a switch has to reopen this same object, since the
    // screens go on using it.
    sf::RenderWindow* const window = app->window.get();
    const auto press = [&](sf::Keyboard::Key code, bool alt) {
        sf::Event event = keyEvent(sf::Event::KeyPressed, code);
        event.key.alt = alt;
        app->handleEvent(event);
    };

    press(sf::Keyboard::F11, false);
    press(sf::Keyboard::Enter, false);
    press(sf::Keyboard::Enter, true);

    ASSERT_EQ(openings.size(), 2u) << "Enter alone switches nothing";
    EXPECT_EQ(openings[0].style, sf::Uint32(sf::Style::Fullscreen));
    EXPECT_EQ(openings[0].mode, sf::VideoMode::getDesktopMode());
    EXPECT_EQ(openings[1].style, sf::Uint32(sf::Style::Default));
    EXPECT_FALSE(app->fullScreen());
    EXPECT_EQ(app->window.get(), window) << "the screens keep their window";
    EXPECT_TRUE(window->isOpen());
    EXPECT_EQ(window->getView().getSize(), picture);
    window->setVerticalSyncEnabled(false);
}

// Each window F11 or Alt+Enter opens asks for vertical sync again and is
// timed again; on a machine without it, the new window gets the frame limit
// too. SFML cannot be asked how a window is paced, so it is recorded.
TEST(GameWindowTest, EveryWindowTheSwitchOpensIsPacedAgain) {
    TestWorld world;
    auto app = GameAssembly::makeApplication([] { return Application::createGameWindow(false); });
    std::vector<Opening> openings;
    std::vector<std::pair<bool, unsigned int>> pacings;
    // This pacer only records and leaves the window as it is, so the frame times come from the
    // test's clock alone.
    app->manageDisplay(false, recordingOpener(openings),
                       [&pacings](sf::RenderWindow&, bool verticalSync, unsigned int limit) {
                           pacings.emplace_back(verticalSync, limit);
                       });
    app->init();
    // Runs just enough frames for the pacing to settle and be timed. At 1 ms each they come far
    // faster than vertical sync on a usual display would let them, so the timing ends with the
    // frame limit.
    const auto quickFrames = [&] {
        for (int i = 0; i < FramePacer::settlingFrames + FramePacer::timedFrames; ++i) {
            world.clock.advance(sf::milliseconds(1));
            app->runFrame();
        }
    };
    const auto press = [&](sf::Keyboard::Key code, bool alt) {
        sf::Event event = keyEvent(sf::Event::KeyPressed, code);
        event.key.alt = alt;
        app->handleEvent(event);
        app->handleEvent(keyEvent(sf::Event::KeyReleased, code));
    };
    const std::pair<bool, unsigned int> verticalSync{true, 0};

    quickFrames();
    ASSERT_EQ(pacings.size(), 2u);
    EXPECT_EQ(pacings[0], verticalSync);
    EXPECT_FALSE(pacings[1].first) << "no vertical sync here: the frame limit";
    EXPECT_GT(pacings[1].second, 0u);
    for (const auto& [key, alt] :
         {std::pair(sf::Keyboard::F11, false), std::pair(sf::Keyboard::Enter, true)}) {
        SCOPED_TRACE(alt ? "Alt+Enter" : "F11");
        // The switch alone, before another frame runs, asks for vertical sync once more. The timed
        // frames then add one entry, with the same limit as the first window got.
        const std::size_t before = pacings.size();
        press(key, alt);
        ASSERT_EQ(pacings.size(), before + 1) << "the new window is paced";
        EXPECT_EQ(pacings.back(), verticalSync);
        quickFrames();
        ASSERT_EQ(pacings.size(), before + 2) << "and timed again";
        EXPECT_EQ(pacings.back(), pacings[1]);
    }
    EXPECT_EQ(openings.size(), 2u);
}

}  // namespace
