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
    void update();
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

    // The most game time one frame simulates, and its fixed steps: a longer
    // stall slows the game down instead of moving bodies through walls.
    static sf::Time maxFrameTime() { return sf::milliseconds(250); }
    static constexpr int maxStepsPerFrame = 30;

    // Fixed steps run since the application was made.
    std::uint64_t fixedStepCount() const { return fixedSteps_; }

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
    void postponeTimers(sf::Time dt);
    void updateGameObjects(sf::Time dt);
    void snapshotKeys();
    void snapshotControllerButtons();
    void runFixedSteps(sf::Time dt);

    void fixedStep(sf::Time step);
    void fixedUpdateComponents(sf::Time step);

    WindowFactory makeWindow_;
    Assembly assemble_;
    // Started by the first update, so the first frame time is about zero.
    std::optional<GameClock> frameClock_;
    sf::Time lastFrameTime_ = sf::Time::Zero;
    sf::Vector2f pictureSize_;
    std::optional<ManagedDisplay> display_;
    sf::Time accumulator_ = sf::Time::Zero;
    std::uint64_t fixedSteps_ = 0;
};
