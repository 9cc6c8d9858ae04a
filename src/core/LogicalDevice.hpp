#pragma once

#include "core/InputDevice.hpp"
#include "core/LogicalButtons.hpp"

// A device whose poll sets its logical buttons itself; the presses are the
// edges between this frame's buttons and the last frame's.
class LogicalDevice : public InputDevice {
public:
    void snapshotButtons() final { buttons_.snapshot(); }
    bool buttonPressed(int button) const final { return buttons_.pressed(button); }
    bool anyButtonPressed() const final { return buttons_.anyPressed(); }
    bool buttonHeld(int button) const final { return buttons_.held(button); }

protected:
    LogicalButtons buttons_;
};
