/*
 * Answers pad queries straight from SFML's joystick functions, by joystick number and without
 * state of its own; refresh updates what SFML knows of the pads, so it comes before a frame's
 * queries.
 */
#include "core/SfmlGamepadBackend.hpp"

void SfmlGamepadBackend::refresh() {
    sf::Joystick::update();
}

bool SfmlGamepadBackend::isConnected(unsigned int joystick) const {
    return sf::Joystick::isConnected(joystick);
}

unsigned int SfmlGamepadBackend::vendorId(unsigned int joystick) const {
    return sf::Joystick::getIdentification(joystick).vendorId;
}

bool SfmlGamepadBackend::isButtonPressed(unsigned int joystick, unsigned int button) const {
    return sf::Joystick::isButtonPressed(joystick, button);
}

float SfmlGamepadBackend::axisPosition(unsigned int joystick, sf::Joystick::Axis axis) const {
    return sf::Joystick::getAxisPosition(joystick, axis);
}
