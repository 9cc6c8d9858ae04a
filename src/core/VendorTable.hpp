#pragma once

#include <SFML/Window/Joystick.hpp>
#include <map>
#include <vector>

// The systems whose drivers report the same gamepad's controls differently.
enum class GamepadPlatform { Windows, Linux };

// Windows when built for it, Linux otherwise.
GamepadPlatform buildPlatform();

// A logical button read from an analog axis instead of a physical button.
struct AxisButton {
    int button;
    sf::Joystick::Axis axis;
    // Down while the position, in [-100, 100], is strictly above the threshold
    // (or strictly below it when above is false).
    bool above;
    float threshold;
};

// How one family of gamepads reports the game's logical controls on one system.
// Logical button 1 confirms, 6 throws, 7 dashes; logical axes 3 and 2 move
// (x, y), 1 and 0 aim (x, y).
struct VendorTable {
    unsigned int vendorId;
    // Logical button to physical button; -1 when the button is read from an axis.
    std::map<int, int> buttonMap;
    // Logical axis to the joystick axis.
    std::map<int, sf::Joystick::Axis> axisMap;
    std::vector<AxisButton> axisButtons;
};

// Null for a vendor whose gamepads the game does not know.
const VendorTable* findVendorTable(GamepadPlatform platform, unsigned int vendorId);
