/*
 * Turns a device's sticks, buttons and pointer into small integers, so that one simulation frame's
 * input can be stored and compared exactly. read goes through the axes, the button bits and then
 * the pointer, and aimPoint turns the stored pixels back into floats. Sticks and coordinates are
 * made finite and brought into range before the narrowing casts.
 */
#include "core/InputRecord.hpp"

#include <algorithm>
#include <cmath>

#include "core/InputDevice.hpp"
#include "core/LogicalControls.hpp"

namespace {

std::int8_t quantiseAxis(float position) {
    if (!std::isfinite(position)) {
        return 0;
    }
    const float clamped = std::clamp(position, -controls::axisRange, controls::axisRange);
    // Whole steps towards zero, so a position below a threshold (the dead
    // zone, the menu's step) never reads as past it; the margin keeps a
    // float's 30.999998 for 0.31 at 31.
    constexpr float margin = 1e-3f;
    // For 30.5 this gives trunc(30.501) = 30, and for -30.5 it gives -30. Zero takes the minus
    // margin and still truncates to 0.
    return static_cast<std::int8_t>(std::trunc(clamped + (clamped > 0.f ? margin : -margin)));
}

std::int16_t quantisePixel(float coordinate) {
    if (!std::isfinite(coordinate)) {
        return 0;
    }
    // The limit of 32000 fits std::int16_t, whose largest value is 32767. lround takes halves away
    // from zero: 12.5 becomes 13.
    return static_cast<std::int16_t>(std::lround(std::clamp(coordinate, -32000.f, 32000.f)));
}

}  // namespace

InputRecord InputRecord::read(const InputDevice* device) {
    InputRecord record;
    if (device == nullptr || !device->connected()) {
        return record;
    }
    for (int axis = 0; axis < axisCount; ++axis) {
        record.axes[static_cast<std::size_t>(axis)] = quantiseAxis(device->axisPosition(axis));
    }
    for (int button = 0; button < buttonCount; ++button) {
        const auto bit = static_cast<std::uint16_t>(1u << button);
        if (device->buttonPressed(button)) {
            record.pressed = static_cast<std::uint16_t>(record.pressed | bit);
        }
        if (device->buttonHeld(button)) {
            record.held = static_cast<std::uint16_t>(record.held | bit);
        }
    }
    if (const std::optional<sf::Vector2f> point = device->aimPoint()) {
        record.aimsAtPoint = true;
        record.aimX = quantisePixel(point->x);
        record.aimY = quantisePixel(point->y);
    }
    return record;
}

std::optional<sf::Vector2f> InputRecord::aimPoint() const {
    if (!aimsAtPoint) {
        return std::nullopt;
    }
    return sf::Vector2f(static_cast<float>(aimX), static_cast<float>(aimY));
}

// read leaves aimX and aimY at 0 without an aim point, so two such records never differ by stale
// coordinates.
bool InputRecord::operator==(const InputRecord& other) const {
    return axes == other.axes && held == other.held && pressed == other.pressed &&
           aimsAtPoint == other.aimsAtPoint && aimX == other.aimX && aimY == other.aimY;
}
