#pragma once

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <array>
#include <string>
#include <vector>

// The keys a keyboard player chooses for themselves.
enum class KeyAction { up, left, down, right, throwing, dash };
constexpr int keyActionCount = 6;
// One key per action, in the order of KeyAction; sf::Keyboard::Unknown for
// none (the mouse player may throw with the left button alone).
using KeyBindings = std::array<sf::Keyboard::Key, keyActionCount>;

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
    // button or Space, dash with the right button or Left Shift; Enter, Space
    // or a click confirm; Backspace leaves.
    static const KeyboardLayout& withMouse();
    // Walk with the arrow keys, aim with I J K L or the keypad, throw with
    // Right Ctrl or keypad 0 (which also confirm), dash with Right Shift or
    // keypad +; Delete leaves.
    static const KeyboardLayout& arrowKeys();

    // Player 0 has withMouse, player 1 arrowKeys.
    static constexpr int keyboardPlayers = 2;
    static const KeyboardLayout& ofPlayer(int player);
    // The chosen keys replace the defaults named above; the other keys and the
    // mouse stay. The layouts change in place, so seated keyboards follow.
    static void bind(int player, const KeyBindings& keys);
    static const KeyBindings& bindings(int player);
    static KeyBindings defaultBindings(int player);
    // Why the key cannot be the player's key for the action (another player's
    // key, one of the player's other keys, Escape or F11), or empty when it can.
    static std::string refusal(int player, KeyAction action, sf::Keyboard::Key key);
    // The same, were both players' keys these (a settings file's, before they are bound).
    static std::string refusal(const std::array<KeyBindings, keyboardPlayers>& bindings, int player,
                               KeyAction action, sf::Keyboard::Key key);
    // "Walk up", "Throw", ...
    static std::string actionName(KeyAction action);
    // Whether any key or the aim keys of the layout is the key.
    bool uses(sf::Keyboard::Key key) const;
};
