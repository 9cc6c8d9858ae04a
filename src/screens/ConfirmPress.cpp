#include "screens/ConfirmPress.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>

#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"

bool confirmKeyPressed() {
    InputManager& input = InputManager::instance();
    if (input.keyPressed(sf::Keyboard::Enter) || input.keyPressed(sf::Keyboard::Space)) {
        return true;
    }
    for (int index = 0; index < InputManager::slotCount; ++index) {
        if (input.slot(index).buttonPressed(controls::confirmButton)) {
            return true;
        }
    }
    return false;
}

bool confirmPressedByAnyone() {
    return confirmKeyPressed() || InputManager::instance().mousePressed(sf::Mouse::Left);
}
