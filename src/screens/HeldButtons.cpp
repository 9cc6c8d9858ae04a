/*
 * Answers whether something is down at this moment, by polling the pad backend rather than waiting
 * for new presses. One question covers just the two face buttons that confirm; the other takes in
 * the input manager's own state and every listed control of each connected pad. Nothing is
 * remembered between calls.
 */
#include "screens/HeldButtons.hpp"

#include "core/GamepadBackend.hpp"
#include "core/InputManager.hpp"

namespace {

// Sticks and triggers nearer their rest than this (of 1) count as let go.
constexpr float restRange = 0.25f;

constexpr PadButton allButtons[] = {
    PadButton::South,      PadButton::East,         PadButton::West,          PadButton::North,
    PadButton::Back,       PadButton::Guide,        PadButton::Start,         PadButton::LeftStick,
    PadButton::RightStick, PadButton::LeftShoulder, PadButton::RightShoulder, PadButton::DpadUp,
    PadButton::DpadDown,   PadButton::DpadLeft,     PadButton::DpadRight,
};
constexpr PadAxis allAxes[] = {PadAxis::LeftX,  PadAxis::LeftY,       PadAxis::RightX,
                               PadAxis::RightY, PadAxis::TriggerLeft, PadAxis::TriggerRight};

bool padHeld(const GamepadBackend& backend, PadId pad) {
    for (PadButton button : allButtons) {
        if (backend.isButtonPressed(pad, button)) {
            return true;
        }
    }
    for (PadAxis axis : allAxes) {
        const float position = backend.axisPosition(pad, axis);
        // Both signs are tested because a stick rests in the middle: -0.3 counts as held, while
        // exactly 0.25 or -0.25 does not.
        if (position > restRange || position < -restRange) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool confirmHeldOnAnyPad() {
    const GamepadBackend& backend = GamepadBackend::current();
    for (const PadInfo& pad : backend.pads()) {
        for (PadButton button : {PadButton::South, PadButton::East}) {
            if (backend.isButtonPressed(pad.id, button)) {
                return true;
            }
        }
    }
    return false;
}

bool anythingHeld() {
    // Asked first, so the pads are polled only when this finds nothing down.
    if (InputManager::instance().anythingDown()) {
        return true;
    }
    const GamepadBackend& backend = GamepadBackend::current();
    for (const PadInfo& pad : backend.pads()) {
        if (padHeld(backend, pad.id)) {
            return true;
        }
    }
    return false;
}
