#pragma once

#include <SFML/Window/Joystick.hpp>
#include <memory>

// Every joystick query of the game goes through the installed backend:
// SFML's joystick module in the game, a scripted fake in tests.
class GamepadBackend {
public:
    virtual ~GamepadBackend() = default;

    // Reads the devices again (the window's event polling also does this).
    virtual void refresh() = 0;
    virtual bool isConnected(unsigned int joystick) const = 0;
    // USB vendor id; 0 when the platform cannot tell (Bluetooth pads often).
    virtual unsigned int vendorId(unsigned int joystick) const = 0;
    virtual bool isButtonPressed(unsigned int joystick, unsigned int button) const = 0;
    // Position in the range [-100, 100].
    virtual float axisPosition(unsigned int joystick, sf::Joystick::Axis axis) const = 0;

    static GamepadBackend& current();
    static void install(std::unique_ptr<GamepadBackend> backend);
    static void useHardware();
};
