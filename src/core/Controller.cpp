/*
 * Translates a pad's standard controls into the game's logical buttons and axes by way of three
 * lookup tables. poll stores button and trigger states in the inherited buttons_, while
 * axisPosition asks the backend afresh at each call. Both depend on the backend's last refresh, so
 * that has to come before poll in a frame. One swap flag shared by the pads decides which trigger
 * throws and which dashes, for reading and for rumble alike.
 */
#include "core/Controller.hpp"

#include "core/LogicalControls.hpp"

namespace {

struct ButtonSource {
    int logical;
    PadButton button;
};

struct TriggerSource {
    int logical;
    PadAxis trigger;
};

struct AxisSource {
    int logical;
    PadAxis axis;
};

// By position, as the standard layout names them: the confirm button is
// Xbox A and PlayStation Cross.
constexpr ButtonSource buttonSources[] = {
    {controls::unusedNorthButton, PadButton::North}, {controls::confirmButton, PadButton::South},
    {controls::unusedEastButton, PadButton::East},   {controls::unusedWestButton, PadButton::West},
    {controls::leaveButton, PadButton::Back},        {controls::pauseButton, PadButton::Start},
};
constexpr TriggerSource triggerSources[] = {
    {controls::throwButton, PadAxis::TriggerRight},
    {controls::dashButton, PadAxis::TriggerLeft},
};
constexpr AxisSource axisSources[] = {
    {controls::aimYAxis, PadAxis::RightY},
    {controls::aimXAxis, PadAxis::RightX},
    {controls::moveYAxis, PadAxis::LeftY},
    {controls::moveXAxis, PadAxis::LeftX},
};

// A trigger past half its travel is held; digital triggers jump straight to 1.
constexpr float triggerHeld = 0.5f;

}  // namespace

bool Controller::swapThrowAndDash = false;

Controller::Controller(const PadInfo& pad)
    : padId(pad.id), padName(pad.name), padFamily(pad.family) {}

bool Controller::connected() const {
    return GamepadBackend::current().isConnected(padId);
}

void Controller::poll() {
    const GamepadBackend& pads = GamepadBackend::current();
    for (const ButtonSource& source : buttonSources) {
        buttons_.set(source.logical, pads.isButtonPressed(padId, source.button));
    }
    // The swap below is a plain either-or, which holds because the table lists throw and dash
    // alone; a third trigger entry would be turned into throw.
    for (const TriggerSource& source : triggerSources) {
        int logical = source.logical;
        if (swapThrowAndDash) {
            logical =
                logical == controls::throwButton ? controls::dashButton : controls::throwButton;
        }
        // Strictly greater: a trigger at exactly 0.5 is not held yet, one at 0.51 is.
        buttons_.set(logical, pads.axisPosition(padId, source.trigger) > triggerHeld);
    }
}

float Controller::axisPosition(int axis) const {
    for (const AxisSource& source : axisSources) {
        if (source.logical == axis) {
            return GamepadBackend::current().axisPosition(padId, source.axis) * controls::axisRange;
        }
    }
    return 0.f;
}

void Controller::rumble(const RumblePulse& pulse) {
    GamepadBackend& pads = GamepadBackend::current();
    pads.rumble(padId, pulse.low, pulse.high, pulse.milliseconds);
    if (pulse.dashTrigger > 0.f || pulse.throwTrigger > 0.f) {
        // Strengths are given by action and sent by side: with the swap on, a dashTrigger of 0.8
        // goes to the right motor.
        const float left = swapThrowAndDash ? pulse.throwTrigger : pulse.dashTrigger;
        const float right = swapThrowAndDash ? pulse.dashTrigger : pulse.throwTrigger;
        pads.rumbleTriggers(padId, left, right, pulse.milliseconds);
    }
}

void Controller::showSeat(std::optional<sf::Color> colour) {
    // No colour becomes black, so the light gets 0, 0, 0 and goes dark.
    const sf::Color shown = colour.value_or(sf::Color::Black);
    GamepadBackend::current().setLight(padId, PadLight{shown.r, shown.g, shown.b});
}
