#pragma once

#include <array>
#include <map>

#include "core/GamepadBackend.hpp"

// Gamepads scripted by a test: nothing is connected until a test says so.
class FakeGamepadBackend : public GamepadBackend {
public:
    struct Pad {
        bool connected = false;
        unsigned int vendorId = 0;
        std::map<unsigned int, bool> buttons;
        std::map<int, float> axes;
    };

    void refresh() override { ++refreshCount; }
    bool isConnected(unsigned int joystick) const override { return pad(joystick).connected; }
    unsigned int vendorId(unsigned int joystick) const override { return pad(joystick).vendorId; }
    bool isButtonPressed(unsigned int joystick, unsigned int button) const override;
    float axisPosition(unsigned int joystick, sf::Joystick::Axis axis) const override;

    void connect(unsigned int joystick, unsigned int vendor);
    void disconnect(unsigned int joystick);
    void setButton(unsigned int joystick, unsigned int button, bool down);
    void setAxis(unsigned int joystick, sf::Joystick::Axis axis, float position);

    int refreshCount = 0;

private:
    const Pad& pad(unsigned int joystick) const;

    std::array<Pad, sf::Joystick::Count> pads_;
};
