#pragma once

#include <memory>
#include <string>

#include "core/InputDevice.hpp"
#include "core/InputRecord.hpp"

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
    // Takes this simulation frame's record from the device, after its poll.
    void capture() {
        record = InputRecord::read(device.get());
        captured = record;
    }

    // This simulation frame's record; false and 0 without a connected device.
    bool buttonPressed(int button) const { return ready() && record.buttonPressed(button); }
    bool anyButtonPressed() const { return ready() && record.pressed != 0; }
    float axisPosition(int axis) const { return ready() ? record.axisPosition(axis) : 0.f; }
    std::optional<sf::Vector2f> aimPoint() const {
        return ready() ? record.aimPoint() : std::nullopt;
    }

    // 0 for player 1.
    const int index;
    std::unique_ptr<InputDevice> device;
    InputRecord record;
    // The record as the frame's capture took it, presses and all (replays).
    InputRecord captured;
};
