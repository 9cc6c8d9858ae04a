#include "BotPads.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/LogicalControls.hpp"
#include "core/VendorTable.hpp"

namespace {
constexpr float fullTravel = 100.f;

bool holdsDown(const AxisButton& trigger, float position) {
    return trigger.above ? position > trigger.threshold : position < trigger.threshold;
}
}  // namespace

BotPads::BotPads(unsigned int vendor, int padCount)
    : vendor_(vendor),
      padCount_(std::clamp(padCount, 0, static_cast<int>(sf::Joystick::Count))),
      table_(findVendorTable(buildPlatform(), vendor)) {
    if (!table_) {
        throw std::invalid_argument("autoplay: the game knows no gamepads of vendor " +
                                    std::to_string(vendor));
    }
    releaseAll();
}

bool BotPads::isConnected(unsigned int joystick) const {
    return static_cast<int>(joystick) < padCount_;
}

unsigned int BotPads::vendorId(unsigned int joystick) const {
    return isConnected(joystick) ? vendor_ : 0;
}

bool BotPads::isButtonPressed(unsigned int joystick, unsigned int button) const {
    if (!isConnected(joystick)) {
        return false;
    }
    const auto& buttons = pads_[joystick].buttons;
    auto found = buttons.find(button);
    return found != buttons.end() && found->second;
}

float BotPads::axisPosition(unsigned int joystick, sf::Joystick::Axis axis) const {
    if (!isConnected(joystick)) {
        return 0.f;
    }
    const auto& axes = pads_[joystick].axes;
    auto found = axes.find(static_cast<int>(axis));
    return found == axes.end() ? 0.f : found->second;
}

void BotPads::releaseAll() {
    for (unsigned int j = 0; j < pads_.size(); ++j) {
        hold(j, Intent{});
    }
}

void BotPads::hold(unsigned int joystick, const Intent& intent) {
    if (joystick >= pads_.size()) {
        return;
    }
    Pad& pad = pads_[joystick];
    setLogicalAxis(pad, controls::moveXAxis, intent.moveX);
    setLogicalAxis(pad, controls::moveYAxis, intent.moveY);
    setLogicalAxis(pad, controls::aimXAxis, intent.aimX);
    setLogicalAxis(pad, controls::aimYAxis, intent.aimY);
    restTriggers(pad);
    pressLogical(pad, controls::confirmButton, intent.confirm);
    pressLogical(pad, controls::throwButton, intent.throwKnife);
    pressLogical(pad, controls::dashButton, intent.dash);
}

void BotPads::setLogicalAxis(Pad& pad, int logicalAxis, float value) const {
    auto axis = table_->axisMap.find(logicalAxis);
    if (axis != table_->axisMap.end()) {
        pad.axes[static_cast<int>(axis->second)] = std::clamp(value, -1.f, 1.f) * 100.f;
    }
}

void BotPads::pressLogical(Pad& pad, int logicalButton, bool down) const {
    auto button = table_->buttonMap.find(logicalButton);
    if (button != table_->buttonMap.end() && button->second >= 0) {
        pad.buttons[static_cast<unsigned int>(button->second)] = down;
        return;
    }
    // A trigger: push its axis to the end of its travel that the table reads as down.
    for (const AxisButton& trigger : table_->axisButtons) {
        if (trigger.button == logicalButton && down) {
            pad.axes[static_cast<int>(trigger.axis)] = trigger.above ? fullTravel : -fullTravel;
        }
    }
}

void BotPads::restTriggers(Pad& pad) const {
    // Two triggers may share one axis (Windows): rest where neither reads as down.
    for (const AxisButton& trigger : table_->axisButtons) {
        for (float position : {-fullTravel, 0.f, fullTravel}) {
            bool anyDown = false;
            for (const AxisButton& other : table_->axisButtons) {
                anyDown = anyDown || (other.axis == trigger.axis && holdsDown(other, position));
            }
            if (!anyDown) {
                pad.axes[static_cast<int>(trigger.axis)] = position;
                break;
            }
        }
    }
}
