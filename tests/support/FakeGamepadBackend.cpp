#include "support/FakeGamepadBackend.hpp"

const FakeGamepadBackend::Pad& FakeGamepadBackend::pad(unsigned int joystick) const {
    static const Pad absent;
    return joystick < pads_.size() ? pads_[joystick] : absent;
}

bool FakeGamepadBackend::isButtonPressed(unsigned int joystick, unsigned int button) const {
    const Pad& p = pad(joystick);
    if (!p.connected) {
        return false;
    }
    auto found = p.buttons.find(button);
    return found != p.buttons.end() && found->second;
}

float FakeGamepadBackend::axisPosition(unsigned int joystick, sf::Joystick::Axis axis) const {
    const Pad& p = pad(joystick);
    if (!p.connected) {
        return 0.f;
    }
    auto found = p.axes.find(static_cast<int>(axis));
    return found != p.axes.end() ? found->second : 0.f;
}

void FakeGamepadBackend::connect(unsigned int joystick, unsigned int vendor) {
    pads_.at(joystick) = Pad{true, vendor, {}, {}};
}

void FakeGamepadBackend::disconnect(unsigned int joystick) {
    pads_.at(joystick).connected = false;
}

void FakeGamepadBackend::setButton(unsigned int joystick, unsigned int button, bool down) {
    pads_.at(joystick).buttons[button] = down;
}

void FakeGamepadBackend::setAxis(unsigned int joystick, sf::Joystick::Axis axis, float position) {
    pads_.at(joystick).axes[static_cast<int>(axis)] = position;
}
