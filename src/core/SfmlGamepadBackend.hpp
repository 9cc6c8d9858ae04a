/*
 * A gamepad backend over SFML's joysticks: pads go by SFML's joystick number, buttons by plain
 * number and axes by sf::Joystick::Axis.
 */
#pragma once

#include "core/GamepadBackend.hpp"

class SfmlGamepadBackend : public GamepadBackend {
public:
    void refresh() override;
    bool isConnected(unsigned int joystick) const override;
    unsigned int vendorId(unsigned int joystick) const override;
    bool isButtonPressed(unsigned int joystick, unsigned int button) const override;
    float axisPosition(unsigned int joystick, sf::Joystick::Axis axis) const override;
};
