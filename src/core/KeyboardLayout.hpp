#pragma once

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <string>
#include <vector>

// Which keys and mouse buttons give a keyboard player's logical controls.
// Two people can share one keyboard: the layouts use separate key blocks
// (letters and mouse; arrows, I J K L and the keypad) and right-hand
// modifiers, which common keyboards report together with other keys.
struct KeyboardLayout {
    // A key and the direction it pushes, x right and y down.
    struct KeyDirection {
        sf::Keyboard::Key key;
        int x;
        int y;
    };
    // The keys and mouse buttons that hold one logical button.
    struct ButtonSource {
        int logical;
        std::vector<sf::Keyboard::Key> keys;
        std::vector<sf::Mouse::Button> mouseButtons;
    };

    // What the menu shows for it.
    std::string name;
    std::vector<KeyDirection> walkKeys;
    std::vector<KeyDirection> aimKeys;
    // Aiming with aimKeys stops while another keyboard player is seated:
    // they are that player's walking keys.
    bool aimKeysShared = false;
    // Aims at the mouse pointer once the mouse moves.
    bool aimsWithMouse = false;
    std::vector<ButtonSource> buttons;

    // Walk W A S D, aim with the mouse or the arrow keys, throw with the left
    // button, dash with the right button or Left Shift; Enter, Space or a
    // click confirm; Backspace leaves.
    static const KeyboardLayout& withMouse();
    // Walk with the arrow keys, aim with I J K L or the keypad, throw with
    // Right Ctrl or keypad 0 (which also confirm), dash with Right Shift or
    // keypad +; Delete leaves.
    static const KeyboardLayout& arrowKeys();
};
