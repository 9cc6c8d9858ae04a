#include "screens/InfoState.hpp"

#include <SFML/Window/Keyboard.hpp>

#include "core/InputManager.hpp"
#include "core/StateManager.hpp"
#include "core/TimerManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/HeldButtons.hpp"
#include "screens/PictureScreen.hpp"

namespace {

const sf::Time inputLock = sf::seconds(2);

}  // namespace

void InfoState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    showPicture("infoscreen", "info.png");
    TimerManager::instance().addTimer(inputLock, [this] { inputEnabled = true; });
}

void InfoState::update(sf::Time) {
    if (!inputEnabled) {
        return;
    }
    if (InputManager::instance().keyPressed(sf::Keyboard::Space) || confirmHeldOnAnyPad()) {
        manager->switchState("menu");
    }
}

void InfoState::cleanup() {
    inputEnabled = false;
    GameObjectManager::instance().clear();
}
