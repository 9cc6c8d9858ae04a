#include "screens/IntroState.hpp"

#include <iostream>

#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "core/TimerManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/PictureScreen.hpp"

namespace {

const sf::Time shownFor = sf::seconds(2);
constexpr float musicVolume = 75.f;

void startMusic() {
    sf::Music& music = SoundManager::instance().music;
    const bool opened = music.openFromFile("../assets/Sound/dark.wav");
    if (!opened) {
        std::cout << "music cant be loaded" << std::endl;
    }
    music.setVolume(musicVolume);
    music.setLoop(true);
    // A music that failed to open still holds the format of the last file it
    // streamed, and play() would start that stream again with nothing to read.
    // Without a device the music's streaming thread would spin on failing
    // calls, writing errors from two threads at once.
    if (opened && SoundManager::instance().hasDevice()) {
        music.play();
    }
}

}  // namespace

void IntroState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    SoundManager& sound = SoundManager::instance();
    sound.loadSound("../assets/Sound/drawKnife1.ogg", "knife");
    sound.loadSound("../assets/Sound/dash1.flac", "dash");
    startMusic();
    sound.loadSound("../assets/Sound/blood.wav", "blood");
    showPicture("background", "start.png");
}

void IntroState::update(sf::Time) {
    if (!timerPending) {
        return;
    }
    StateManager* stateManager = manager;
    TimerManager::instance().addTimer(shownFor,
                                      [stateManager] { stateManager->switchState("credits"); });
    timerPending = false;
}

void IntroState::cleanup() {
    GameObjectManager::instance().clear();
}
