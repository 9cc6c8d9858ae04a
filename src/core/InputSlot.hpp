#pragma once

#include <memory>
#include <string>

#include "core/InputDevice.hpp"

// One player's place: it holds the device that player plays with, or none.
// Slots live as long as the InputManager, so players may keep pointers to
// them while the device in them changes.
class InputSlot {
public:
    explicit InputSlot(int index) : index(index) {}

    // Holds a device that is still connected.
    bool ready() const { return device != nullptr && device->connected(); }
    // Empty when the slot holds no device.
    std::string deviceName() const { return device != nullptr ? device->name() : ""; }
    // False and 0 without a connected device.
    bool buttonPressed(int button) const { return ready() && device->buttonPressed(button); }
    bool anyButtonPressed() const { return ready() && device->anyButtonPressed(); }
    float axisPosition(int axis) const { return ready() ? device->axisPosition(axis) : 0.f; }

    // 0 for player 1.
    const int index;
    std::unique_ptr<InputDevice> device;
};
