#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Time.hpp>
#include <memory>

#include "core/Application.hpp"
#include "core/ManualTimeSource.hpp"
#include "support/FakeGamepadBackend.hpp"

// Every test that touches the game's managers starts from a clean world:
// all singletons emptied, a manual clock, scripted gamepads and a fixed seed.
// The destructor empties everything again.
class TestWorld {
public:
    static constexpr unsigned int seed = 20261214;

    TestWorld();
    ~TestWorld();

    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    // Empties every manager of the game.
    static void resetSingletons();

    // A small plain window (not full screen) for tests of the frame loop and drawing.
    static std::shared_ptr<sf::RenderWindow> makeWindow(unsigned int width = 320,
                                                        unsigned int height = 240);
    // An application over such a window, initialised.
    std::unique_ptr<Application> startApplication(unsigned int width = 320,
                                                  unsigned int height = 240);
    // An application whose current screen is an empty one of the test's own,
    // with nothing left by the game's first screen: no objects, no sounds. The
    // game's screens would move on and clear the scene after a while.
    std::unique_ptr<Application> startStage(unsigned int width = 320, unsigned int height = 240);
    // Advances the clock by dt, then runs one update of the frame loop.
    void step(Application& application, sf::Time dt);
    // N updates of dt each, with drawing.
    void runFrames(Application& application, int frames, sf::Time dt);

    ManualTimeSource& clock;
    FakeGamepadBackend& pads;

private:
    TestWorld(std::unique_ptr<ManualTimeSource> clock, std::unique_ptr<FakeGamepadBackend> pads);
};
