#include "core/Controller.hpp"

#include "core/GamepadBackend.hpp"
#include "core/PressEdge.hpp"

Controller::Controller(unsigned int joystickId, const VendorTable& table)
    : buttonMap(table.buttonMap),
      axisMap(table.axisMap),
      vendorId(table.vendorId),
      joystickId(joystickId),
      axisButtons(table.axisButtons) {}

void Controller::poll() {
    for (const auto& [button, physical] : buttonMap) {
        buttons[button] = isDown(button, physical);
    }
}

bool Controller::isDown(int button, int physical) const {
    const GamepadBackend& pad = GamepadBackend::current();
    if (physical >= 0) {
        return pad.isButtonPressed(joystickId, static_cast<unsigned int>(physical));
    }
    for (const AxisButton& rule : axisButtons) {
        if (rule.button == button) {
            const float position = pad.axisPosition(joystickId, rule.axis);
            return rule.above ? position > rule.threshold : position < rule.threshold;
        }
    }
    return false;
}

void Controller::snapshotButtons() {
    for (const auto& [button, down] : buttons) {
        previousButtons[button] = down;
    }
}

bool Controller::buttonPressed(int button) const {
    return wentDown(buttons, previousButtons, button);
}

float Controller::axisPosition(int axis) const {
    auto found = axisMap.find(axis);
    if (found == axisMap.end()) {
        return 0.f;
    }
    return GamepadBackend::current().axisPosition(joystickId, found->second);
}
