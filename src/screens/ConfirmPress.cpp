/*
 * Tells whether any of the given keys or logical buttons went down in this frame, asking the
 * keyboard first and then each input slot. The two confirm checks build on pressedInFrame.
 */
#include "screens/ConfirmPress.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>

#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"

// Either list may be empty: its loop finds nothing and the other list decides.
bool pressedInFrame(std::initializer_list<int> keys, std::initializer_list<int> buttons) {
    const InputManager& input = InputManager::instance();
    for (int key : keys) {
        if (input.keyPressed(key)) {
            return true;
        }
    }
    for (int index = 0; index < InputManager::slotCount; ++index) {
        for (int button : buttons) {
            if (input.slot(index).buttonPressed(button)) {
                return true;
            }
        }
    }
    return false;
}

bool confirmKeyPressed() {
    return pressedInFrame({sf::Keyboard::Enter, sf::Keyboard::Space}, {controls::confirmButton});
}

bool confirmPressedByAnyone() {
    return confirmKeyPressed() || InputManager::instance().mousePressed(sf::Mouse::Left);
}
