#pragma once

#include "core/InputDevice.hpp"
#include "core/InputRecord.hpp"

// A device that reads as one input record a frame, which its poll sets: a
// replayed player, or the other side of an online match.
class RecordDevice : public InputDevice {
public:
    bool connected() const override { return true; }
    void snapshotButtons() override {}
    bool buttonPressed(int button) const override { return record_.buttonPressed(button); }
    bool anyButtonPressed() const override { return record_.pressed != 0; }
    bool buttonHeld(int button) const override { return record_.buttonHeld(button); }
    float axisPosition(int axis) const override { return record_.axisPosition(axis); }
    std::optional<sf::Vector2f> aimPoint() const override { return record_.aimPoint(); }

protected:
    InputRecord record_;
};
