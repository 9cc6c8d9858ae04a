/*
 * Loads the effects, starts the music and shows a picture in init, which must run before update,
 * whose first call schedules the switch to the credits.
 */
#include "screens/IntroState.hpp"

#include "core/SoundManager.hpp"
#include "core/StateManager.hpp"
#include "core/TimerManager.hpp"
#include "scene/AssetFolder.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/PictureScreen.hpp"

namespace {

const sf::Time shownFor = sf::seconds(2);
constexpr float musicVolume = 75.f;

}  // namespace

void IntroState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    SoundManager& sound = SoundManager::instance();
    sound.loadSound(AssetFolder::path("Sound/drawKnife1.ogg"), "knife");
    sound.loadSound(AssetFolder::path("Sound/dash1.flac"), "dash");
    sound.playMusic(AssetFolder::path("Sound/dark.wav"), musicVolume);
    sound.loadSound(AssetFolder::path("Sound/blood.wav"), "blood");
    sound.loadSound(AssetFolder::path("Sound/hit.wav"), "hit");
    sound.loadSound(AssetFolder::path("Sound/tripled.wav"), "tripled");
    sound.loadSound(AssetFolder::path("Sound/tick.wav"), "tick");
    showPicture("background", "start.png");
}

void IntroState::update(sf::Time) {
    // Cleared after the first frame, so later frames add no second timer; cleanup does not set it
    // again.
    if (!timerPending) {
        return;
    }
    // The lambda copies this pointer instead of capturing the state, so the manager, not this
    // object, must still exist when the timer fires.
    StateManager* stateManager = manager;
    TimerManager::instance().addTimer(shownFor,
                                      [stateManager] { stateManager->switchState("credits"); });
    timerPending = false;
}

void IntroState::cleanup() {
    // Sounds and music are left alone here, so the music carries on into the next screen.
    GameObjectManager::instance().clear();
}
