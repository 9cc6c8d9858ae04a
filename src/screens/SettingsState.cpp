/*
 * Runs the settings panel over the backdrop and switches to the menu once the panel reports that
 * it was left, by update or by Escape.
 */
#include "screens/SettingsState.hpp"

#include "core/StateManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "screens/PictureScreen.hpp"

void SettingsState::init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) {
    gui.setTarget(*window);
    manager = &stateManager;
    showBackdrop();
    panel_.build(gui);
    panel_.open();
}

void SettingsState::update(sf::Time dt) {
    if (panel_.update(dt.asSeconds())) {
        manager->switchState("menu");
    }
}

bool SettingsState::takeEscape() {
    // Escape goes back to the menu, or refuses to be a player's key.
    if (panel_.takeEscape()) {
        manager->switchState("menu");
    }
    // True even when the panel stays open, since Escape was then used inside it.
    return true;
}

void SettingsState::cleanup() {
    panel_.clear();
    gui.removeAllWidgets();
    GameObjectManager::instance().clear();
}
