#include "support/TestWorld.hpp"

#include "app/GameAssembly.hpp"
#include "core/Controller.hpp"
#include "core/GamepadBackend.hpp"
#include "core/InputManager.hpp"
#include "core/KeyboardLayout.hpp"
#include "core/RandomSource.hpp"
#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "core/TimeSource.hpp"
#include "core/TimerManager.hpp"
#include "level/Arenas.hpp"
#include "level/MapLoader.hpp"
#include "online/OnlineMatch.hpp"
#include "scene/GameObjectManager.hpp"
#include "scene/RenderManager.hpp"
#include "scene/TextureCache.hpp"
#include "settings/CurrentSettings.hpp"
#include "support/ScriptedState.hpp"

namespace {

// The loader's settings as the game starts, taken before any test points it
// at its own images or switches its component builders off.
const std::string gameAssetPath = MapLoader::instance().assetPath;

}  // namespace

TestWorld::TestWorld()
    : TestWorld(std::make_unique<ManualTimeSource>(), std::make_unique<FakeGamepadBackend>()) {}

TestWorld::TestWorld(std::unique_ptr<ManualTimeSource> manualClock,
                     std::unique_ptr<FakeGamepadBackend> fakePads)
    : clock(*manualClock), pads(*fakePads) {
    resetSingletons();
    TimeSource::install(std::move(manualClock));
    GamepadBackend::install(std::move(fakePads));
    RandomSource::seed(seed);
}

TestWorld::~TestWorld() {
    resetSingletons();
    TimeSource::useRealTime();
    GamepadBackend::useHardware();
}

void TestWorld::resetSingletons() {
    OnlineMatch::instance().reset();
    // Objects first: their components leave the registries of the other managers.
    GameObjectManager::instance().reset();
    StateManager::instance().reset();
    RenderManager::instance().reset();
    InputManager::instance().reset();
    TimerManager::instance().reset();
    SoundManager::instance().reset();
    // Settings in memory only: a test never reads nor writes the player's file.
    CurrentSettings::instance().reset();
    for (int player = 0; player < KeyboardLayout::keyboardPlayers; ++player) {
        KeyboardLayout::bind(player, KeyboardLayout::defaultBindings(player));
    }
    Controller::swapThrowAndDash = false;
    // A test that stopped at a failed assertion never took its listener
    // back; it would reach into that test's gone locals.
    SoundManager::instance().playListener = nullptr;
    // Pictures are kept by name: another test may mean another folder's.
    TextureCache::instance().clear();
    TextureCache::instance().setPixelsNeeded(true);
    MapLoader& loader = MapLoader::instance();
    loader.tilesetTextures.clear();
    loader.assetPath = gameAssetPath;
    Arenas::instance().reset();
    // The game's whole table, whatever a test registered or removed.
    loader.factory = ComponentFactory();
}

std::shared_ptr<sf::RenderWindow> TestWorld::makeWindow(unsigned int width, unsigned int height) {
    return std::make_shared<sf::RenderWindow>(sf::VideoMode(width, height), "Vesperkin test",
                                              sf::Style::None);
}

std::unique_ptr<Application> TestWorld::startApplication(unsigned int width, unsigned int height) {
    auto application =
        GameAssembly::makeApplication([width, height] { return makeWindow(width, height); });
    application->init();
    return application;
}

std::unique_ptr<Application> TestWorld::startStage(unsigned int width, unsigned int height) {
    auto application = startApplication(width, height);
    static CallLog stageLog;
    StateManager::instance().addState("stage", std::make_unique<ScriptedState>("stage", stageLog));
    StateManager::instance().switchState("stage");
    GameObjectManager::instance().reset();
    SoundManager::instance().reset();
    return application;
}

void TestWorld::step(Application& application, sf::Time dt) {
    // An update plays at most a quarter second of frames, as after a stall:
    // longer steps are played in quarters, so that all their time is played.
    const sf::Time most = Application::simulationStep() *
                          static_cast<sf::Int64>(Application::maxSimulationFramesPerUpdate);
    while (dt > most) {
        clock.advance(most);
        application.update();
        dt -= most;
    }
    clock.advance(dt);
    application.update();
}

void TestWorld::runFrames(Application& application, int frames, sf::Time dt) {
    for (int i = 0; i < frames; ++i) {
        clock.advance(dt);
        application.update();
        application.render();
        application.window->display();
    }
}
