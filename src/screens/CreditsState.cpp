/*
 * Shows one picture and, from the first update on, leaves it to a timer to switch to the menu.
 */
#include "screens/CreditsState.hpp"

#include "core/StateManager.hpp"
#include "core/TimerManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/PictureScreen.hpp"

namespace {

const sf::Time shownFor = sf::seconds(2);

}  // namespace

void CreditsState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    showPicture("background", "credits.png");
}

void CreditsState::update(sf::Time) {
    if (!timerPending) {
        return;
    }
    // The callback captures this local copy of the pointer rather than the state, so it reads
    // nothing of this object when it fires.
    StateManager* stateManager = manager;
    TimerManager::instance().addTimer(shownFor,
                                      [stateManager] { stateManager->switchState("menu"); });
    timerPending = false;
}

void CreditsState::cleanup() {
    GameObjectManager::instance().clear();
}
