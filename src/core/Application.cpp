#include "core/Application.hpp"

#include <algorithm>

#include "core/DisplayRate.hpp"
#include "core/GlDriver.hpp"
#include "core/InputManager.hpp"
#include "core/Letterbox.hpp"
#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "core/TimerManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/RenderManager.hpp"

Application::Application(WindowFactory makeWindow, Assembly assemble)
    : makeWindow_(std::move(makeWindow)), assemble_(std::move(assemble)) {}

std::shared_ptr<sf::RenderWindow> Application::createGameWindow(bool fullScreen,
                                                                const WindowOpener& open) {
    auto gameWindow = std::make_shared<sf::RenderWindow>();
    openGameWindow(*gameWindow, fullScreen, open);
    return gameWindow;
}

void Application::openGameWindow(sf::RenderWindow& window, bool fullScreen,
                                 const WindowOpener& open) {
    // The desktop's own mode: the display's resolution is never changed.
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    if (fullScreen) {
        open(window, desktop, "Vesperkin", sf::Style::Fullscreen, std::nullopt);
    } else {
        // Without a window manager's placement a new window opens wherever
        // the system likes, partly off the screen.
        const sf::VideoMode mode = windowedMode(desktop);
        open(window, mode, "Vesperkin", sf::Style::Default, centredOn(desktop, mode));
    }
    fitPicture(window, sf::Vector2f(pictureWidth, pictureHeight));
}

sf::VideoMode Application::windowedMode(const sf::VideoMode& desktop) {
    // Two thirds of the desktop, in the picture's proportions.
    const sf::IntRect fitted =
        Letterbox::area(sf::Vector2u(desktop.width * 2 / 3, desktop.height * 2 / 3),
                        sf::Vector2f(pictureWidth, pictureHeight));
    return sf::VideoMode(static_cast<unsigned int>(std::max(fitted.width, 1)),
                         static_cast<unsigned int>(std::max(fitted.height, 1)),
                         desktop.bitsPerPixel);
}

sf::Vector2i Application::centredOn(const sf::VideoMode& desktop, const sf::VideoMode& window) {
    const auto half = [](unsigned int outer, unsigned int inner) {
        return (static_cast<int>(outer) - static_cast<int>(inner)) / 2;
    };
    return {half(desktop.width, window.width), half(desktop.height, window.height)};
}

void Application::fitPicture(sf::RenderWindow& window, sf::Vector2f pictureSize) {
    window.setView(Letterbox::view(window.getSize(), pictureSize));
}

void Application::manageDisplay(bool fullScreen, WindowOpener open, FramePacer::Pace pace) {
    display_.emplace(ManagedDisplay{fullScreen, FramePacer::displayLimit, std::move(open), pace,
                                    FramePacer(0, pace)});
    if (window) {
        startPacing();
    }
}

void Application::startPacing() {
    // Asked once the window is open: SFML's connection to the display is made by then.
    display_->pacer = FramePacer(DisplayRate::query(), display_->pace);
    display_->pacer.choose(display_->frameLimit);
    display_->pacer.start(*window);
}

void Application::setFullScreen(bool fullScreen) {
    if (display_ && window && display_->fullScreen != fullScreen) {
        toggleFullScreen();
    }
}

void Application::setFrameLimit(int frameLimit) {
    if (!display_) {
        return;
    }
    display_->frameLimit = frameLimit;
    display_->pacer.choose(frameLimit);
    if (window) {
        display_->pacer.start(*window);
    }
}

void Application::toggleFullScreen() {
    if (!display_) {
        return;
    }
    display_->fullScreen = !display_->fullScreen;
    // The same window object, made anew: the screens keep their pointers to it.
    openGameWindow(*window, display_->fullScreen, display_->open);
    fitPicture(*window, pictureSize_);
    display_->pacer.start(*window);
}

void Application::openWindow(sf::RenderWindow& window, const sf::VideoMode& mode,
                             const sf::String& title, sf::Uint32 style,
                             std::optional<sf::Vector2i> position) {
    window.create(mode, title, style, sf::ContextSettings());
    if (position) {
        window.setPosition(*position);
    }
}

bool Application::init() {
    window = makeWindow_();
    // The window's context has loaded the GL driver by now.
    GlDriver::keepLoaded();
    pictureSize_ = window->getView().getSize();
    if (display_) {
        startPacing();
    }
    StateManager& states = StateManager::instance();
    states.window = window;
    const std::string firstScreen = assemble_(states);
    states.switchState(firstScreen);
    return true;
}

void Application::run() {
    if (!init()) {
        return;
    }
    while (window->isOpen()) {
        runFrame();
    }
    shutdown();
}

void Application::runFrame() {
    sf::Event event;
    while (window->pollEvent(event)) {
        handleEvent(event);
    }
    update();
    render();
    window->display();
    if (display_) {
        display_->pacer.onFrame(*window, lastFrameTime_);
    }
}

void Application::handleEvent(const sf::Event& event) {
    InputManager& input = InputManager::instance();
    switch (event.type) {
        case sf::Event::Closed:
            window->close();
            break;
        case sf::Event::KeyPressed:
            input.onKeyPressed(event.key.code);
            if (event.key.code == sf::Keyboard::F11 ||
                (event.key.code == sf::Keyboard::Enter && event.key.alt)) {
                toggleFullScreen();
            }
            break;
        case sf::Event::Resized:
            fitPicture(*window, pictureSize_);
            break;
        case sf::Event::KeyReleased:
            input.onKeyReleased(event.key.code);
            break;
        case sf::Event::MouseMoved:
            input.onMouseMoved(window->mapPixelToCoords({event.mouseMove.x, event.mouseMove.y}));
            break;
        case sf::Event::MouseButtonPressed:
            input.onMouseMoved(
                window->mapPixelToCoords({event.mouseButton.x, event.mouseButton.y}));
            input.onMouseButtonPressed(event.mouseButton.button);
            break;
        case sf::Event::MouseButtonReleased:
            input.onMouseButtonReleased(event.mouseButton.button);
            break;
        case sf::Event::LostFocus:
            input.releaseAll();
            if (State* state = StateManager::instance().current) {
                state->focusLost();
            }
            break;
        default:
            break;
    }
    if (State* state = StateManager::instance().current) {
        state->gui.handleEvent(event);
    }
}

void Application::update() {
    const sf::Time dt = frameTime();
    releaseFinishedSound();
    if (eachUpdate) {
        eachUpdate();
    }
    // A frame is simulationStep() long, as the display's frames are counted:
    // a 60 Hz display gives one simulation frame for each of its own.
    const std::int64_t frameUnits = simulationStep().asMicroseconds();
    accumulator_ += dt.asMicroseconds();
    int frames = 0;
    bool held = false;
    while (accumulator_ >= frameUnits && frames < maxSimulationFramesPerUpdate &&
           window->isOpen()) {
        if (simulationFrameReady && !simulationFrameReady()) {
            held = true;
            break;
        }
        simulationFrame();
        accumulator_ -= frameUnits;
        ++frames;
    }
    // A stall leaves no backlog beyond one frame behind; a wait for the
    // frame to be ready no more than one update's frames.
    if (frames == maxSimulationFramesPerUpdate) {
        accumulator_ = std::min(accumulator_, frameUnits);
    } else if (held) {
        accumulator_ = std::min(accumulator_, maxSimulationFramesPerUpdate * frameUnits);
    }
    // Above 60 Hz the drawing moves between the last two simulation frames.
    RenderManager::instance().blend = drawBlend();
}

float Application::drawBlend() const {
    if (lastFrameTime_ >= simulationStep() || lastFrameTime_ <= sf::Time::Zero) {
        return 1.f;
    }
    return std::clamp(
        static_cast<float>(accumulator_) / static_cast<float>(simulationStep().asMicroseconds()),
        0.f, 1.f);
}

void Application::simulationFrame() {
    const sf::Time dt = simulationStep();
    if (beforeSimulationFrame) {
        beforeSimulationFrame();
    }
    // The simulation's time moves on, back again for the timers if the
    // world holds still.
    TimerManager::instance().advance(dt);
    // Keys and buttons pressed since the last simulation frame act in this one.
    closeOnEscape();
    pollControllers();
    GameObjectManager::instance().rememberPositions();
    updateCurrentState(dt);
    const bool held = worldHeld();
    if (held) {
        TimerManager::instance().postpone(dt);
    } else {
        // Timer callbacks run after the screen's update and before the objects'.
        pollTimers();
        // New objects join, doomed ones are deleted, active ones update.
        updateGameObjects(dt);
    }
    // From here on this frame's presses are no longer new.
    snapshotKeys();
    snapshotControllerButtons();
    ++simulationFrames_;
    if (afterSimulationFrame) {
        afterSimulationFrame();
    }
}

void Application::render() {
    window->clear(sf::Color(0, 0, 0, 255));
    RenderManager::instance().draw(*window);
    if (State* state = StateManager::instance().current) {
        state->draw(*window);
    }
}

void Application::closeOnEscape() {
    if (!InputManager::instance().keyPressed(sf::Keyboard::Escape)) {
        return;
    }
    State* state = StateManager::instance().current;
    if (state == nullptr || !state->takeEscape()) {
        window->close();
    }
}

sf::Time Application::frameTime() {
    StateManager& states = StateManager::instance();
    if (!frameClock_) {
        frameClock_.emplace();
        // Screens entered before the first frame took no frame's time; the
        // first update plays a frame, so the first screen shows at once.
        states.takeSwitchingTime();
        lastFrameTime_ = simulationStep();
        return simulationStep();
    }
    const sf::Time elapsed = frameClock_->restart();
    lastFrameTime_ = elapsed;
    // Loading a level or entering a screen is no time of play.
    const sf::Time played = elapsed - states.takeSwitchingTime();
    return std::clamp(played, sf::Time::Zero, maxFrameTime());
}

void Application::releaseFinishedSound() {
    SoundManager::instance().releaseFinishedSound();
}

void Application::pollControllers() {
    InputManager::instance().pollControllers();
}

void Application::updateCurrentState(sf::Time dt) {
    if (State* state = StateManager::instance().current) {
        state->update(dt);
    }
}

bool Application::worldHeld() const {
    const State* state = StateManager::instance().current;
    return state != nullptr && state->holdsWorld();
}

void Application::pollTimers() {
    TimerManager& timers = TimerManager::instance();
    timers.update();
}

void Application::updateGameObjects(sf::Time dt) {
    GameObjectManager::instance().update(dt);
}

void Application::snapshotKeys() {
    InputManager::instance().snapshotKeys();
}

void Application::snapshotControllerButtons() {
    InputManager::instance().snapshotControllerButtons();
}

void Application::shutdown() {
    StateManager::instance().destroyStates();
    GameObjectManager::instance().clear();
}
