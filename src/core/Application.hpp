#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/Window/Event.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/FramePacer.hpp"
#include "core/GameClock.hpp"

class StateManager;

// Owns the window and runs the frame loop, the one driver of the whole game.
class Application {
public:
    using WindowFactory = std::function<std::shared_ptr<sf::RenderWindow>()>;
    // Registers the program's screens (and whatever else it is made of) and
    // returns the name of the first screen.
    using Assembly = std::function<std::string(StateManager& states)>;
    // Opens the given window as sf::Window::create does, then puts it at the
    // position on the desktop (none for full screen); tests record what it is given.
    using WindowOpener = std::function<void(sf::RenderWindow& window, const sf::VideoMode& mode,
                                            const sf::String& title, sf::Uint32 style,
                                            std::optional<sf::Vector2i> position)>;

    // The size of the picture the game draws, whatever the window's size.
    static constexpr unsigned int pictureWidth = 1920;
    static constexpr unsigned int pictureHeight = 1080;

    // The factory returns an open window: the game's own one
    // (createGameWindow) or another (tests, tools). Whatever its view shows
    // when made is shown whole, scaled and centred, through every resize.
    Application(WindowFactory makeWindow, Assembly assemble);
    // The game's own window: its frames paced to the display, and F11 or
    // Alt+Enter switching between full screen and a window (reopened with
    // open, paced with pace).
    void manageDisplay(bool fullScreen, WindowOpener open = openWindow,
                       FramePacer::Pace pace = FramePacer::paceWindow);

    bool init();
    void run();
    // One pass of the frame loop: events, update, drawing, display.
    void runFrame();
    void handleEvent(const sf::Event& event);
    // Runs as many simulation frames as the time since the last update
    // calls for (see maxFrameTime), none when less than one frame's time
    // has gathered; the very first update plays one, so the first screen
    // shows at once.
    void update();
    // One simulation frame of simulationStep(): inputs read, the screen's
    // update (a match steps its simulation there), the timers, then the
    // objects' update.
    void simulationFrame();

    // Clears the window and draws the scene and the current screen's widgets.
    void render();
    void shutdown();

    // Full screen at the desktop's own resolution, or a resizable window;
    // either shows the whole picture.
    static std::shared_ptr<sf::RenderWindow> createGameWindow(
        bool fullScreen = true, const WindowOpener& open = openWindow);
    static void openGameWindow(sf::RenderWindow& window, bool fullScreen,
                               const WindowOpener& open = openWindow);
    static void openWindow(sf::RenderWindow& window, const sf::VideoMode& mode,
                           const sf::String& title, sf::Uint32 style,
                           std::optional<sf::Vector2i> position);
    // The size of the game's window when it is not full screen.
    static sf::VideoMode windowedMode(const sf::VideoMode& desktop);
    // Where a window of the size sits centred on the desktop.
    static sf::Vector2i centredOn(const sf::VideoMode& desktop, const sf::VideoMode& window);
    // Shows the picture whole in the window's present size.
    static void fitPicture(sf::RenderWindow& window, sf::Vector2f pictureSize);

    // The most game time one display frame simulates: a longer stall slows
    // the game down instead of moving bodies through walls.
    static sf::Time maxFrameTime() { return sf::milliseconds(250); }
    static constexpr int simulationRate = 60;
    static constexpr int maxSimulationFramesPerUpdate = simulationRate / 4;
    // 1/60 s, as near as sf::Time's microseconds come; the frame loop counts
    // whole frames, so no rounding gathers.
    static sf::Time simulationStep() { return sf::microseconds(1000000 / simulationRate); }

    // Simulation frames run since the application was made.
    std::uint64_t simulationFrameCount() const { return simulationFrames_; }

    // Called at the start of every simulation frame, before the inputs are
    // read (a replay or a tool feeds its inputs there), and at its end (the
    // world checksum is taken there).
    std::function<void()> beforeSimulationFrame;
    std::function<void()> afterSimulationFrame;
    // Asked before each simulation frame of an update:
    // while it says no, no frame runs in this update (events and drawing go
    // on; the time owed stays bounded, so the game catches up a little
    // afterwards). An online match waits here for the other player's inputs.
    std::function<bool()> simulationFrameReady;
    // Runs once at the start of every update, whether frames run or not
    // (an online session is pumped there every display frame).
    std::function<void()> eachUpdate;

    std::shared_ptr<sf::RenderWindow> window;

    bool fullScreen() const { return display_ && display_->fullScreen; }
    // Switches the game's own window (manageDisplay) to full screen or a
    // window, when it is not so already.
    void setFullScreen(bool fullScreen);
    // A FramePacer choice: FramePacer::displayLimit, unlimited or frames per second.
    void setFrameLimit(int frameLimit);

private:
    struct ManagedDisplay {
        bool fullScreen;
        int frameLimit;
        WindowOpener open;
        FramePacer::Pace pace;
        FramePacer pacer;
    };

    void startPacing();
    void toggleFullScreen();

    // The steps of update, in the order they run.
    // Escape closes the window unless the current screen takes it.
    void closeOnEscape();
    sf::Time frameTime();
    void releaseFinishedSound();
    void pollControllers();
    void updateCurrentState(sf::Time dt);
    bool worldHeld() const;
    void pollTimers();
    void updateGameObjects(sf::Time dt);
    void snapshotKeys();
    void snapshotControllerButtons();
    // How far the drawing is between the last two simulation frames.
    float drawBlend() const;

    WindowFactory makeWindow_;
    Assembly assemble_;
    // Started by the first update, which plays one frame whatever the clock says.
    std::optional<GameClock> frameClock_;
    sf::Time lastFrameTime_ = sf::Time::Zero;
    sf::Vector2f pictureSize_;
    std::optional<ManagedDisplay> display_;
    // Time not simulated yet, in microseconds: simulationStep() of them make
    // a simulation frame.
    std::int64_t accumulator_ = 0;
    std::uint64_t simulationFrames_ = 0;
};
