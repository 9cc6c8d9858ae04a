#pragma once

#include <SFML/Window/Keyboard.hpp>
#include <optional>
#include <string>

// The names keys go by in the settings file and on the screen: SFML's own
// names for its key codes ("W", "LShift", "Numpad0").
class KeyNames {
public:
    // "Unknown" for a code outside SFML's keys.
    static std::string name(sf::Keyboard::Key key);
    // The key of a name, or nothing for a name SFML does not give a key.
    static std::optional<sf::Keyboard::Key> key(const std::string& name);
};
