/*
 * Turns the InputManager's keys and mouse, read through a layout, into logical buttons, a walking
 * direction and an aim. poll() gathers these once, and axisPosition() and aimPoint() answer from
 * what it stored, except that the pointer's place is read when asked for. The aim outlives a poll,
 * as a key direction or as the pointer, and one flag decides which of the two is given.
 */
#include "core/KeyboardDevice.hpp"

#include <algorithm>
#include <cmath>

#include "core/InputManager.hpp"
#include "core/LogicalControls.hpp"
#include "physics/Geometry.hpp"

namespace {

int clampUnit(int value) {
    return std::clamp(value, -1, 1);
}

}  // namespace

void KeyboardDevice::poll() {
    // Clears this frame's buttons but not the previous ones: snapshotButtons() has to run before
    // each poll for a press to count as new just once.
    buttons_.releaseAll();
    // Several sources may feed one logical button: any of them holds it.
    for (const KeyboardLayout::ButtonSource& source : layout.buttons) {
        buttons_.set(source.logical, buttons_.held(source.logical) || held(source));
    }
    walk_ = heldDirection(layout.walkKeys);
    pollAim();
}

bool KeyboardDevice::held(const KeyboardLayout::ButtonSource& source) const {
    const InputManager& input = InputManager::instance();
    // A tap let go before this frame still holds the button for the frame.
    return std::any_of(source.keys.begin(), source.keys.end(),
                       [&input](sf::Keyboard::Key key) {
                           return input.keyDown(key) || input.keyPressed(key);
                       }) ||
           std::any_of(source.mouseButtons.begin(), source.mouseButtons.end(),
                       [&input](sf::Mouse::Button button) {
                           return input.mouseDown(button) || input.mousePressed(button);
                       });
}

sf::Vector2i KeyboardDevice::heldDirection(
    const std::vector<KeyboardLayout::KeyDirection>& keys) const {
    const InputManager& input = InputManager::instance();
    sf::Vector2i sum;
    for (const KeyboardLayout::KeyDirection& entry : keys) {
        if (input.keyDown(entry.key)) {
            sum += sf::Vector2i(entry.x, entry.y);
        }
    }
    // Opposite keys cancel, and keys that agree count once: J (-1, 0) with keypad 7 (-1, -1) sums
    // to (-2, -1) and gives (-1, -1).
    return {clampUnit(sum.x), clampUnit(sum.y)};
}

void KeyboardDevice::pollAim() {
    const InputManager& input = InputManager::instance();
    if (layout.aimsWithMouse && input.pointerMoved()) {
        aimingWithPointer_ = true;
    }
    // Comes after the mouse check, so the pointer can still take over the aim while the shared
    // keys are off.
    if (layout.aimKeysShared && input.keyboardsSeated() > 1) {
        return;
    }
    const sf::Vector2i keys = heldDirection(layout.aimKeys);
    if (keys == sf::Vector2i()) {
        return;
    }
    const sf::Vector2f held(static_cast<float>(keys.x), static_cast<float>(keys.y));
    // The early return above keeps the length from being 0. A diagonal (1, -1) becomes about
    // (0.71, -0.71), so its axes read 71 and -71.
    aim_ = held / geometry::length(held);
    aimingWithPointer_ = false;
}

float KeyboardDevice::axisPosition(int axis) const {
    switch (axis) {
        case controls::moveXAxis:
            return static_cast<float>(walk_.x) * controls::axisRange;
        case controls::moveYAxis:
            return static_cast<float>(walk_.y) * controls::axisRange;
        case controls::aimXAxis:
            return aimingWithPointer_ ? 0.f : aim_.x * controls::axisRange;
        case controls::aimYAxis:
            return aimingWithPointer_ ? 0.f : aim_.y * controls::axisRange;
        default:
            return 0.f;
    }
}

std::optional<sf::Vector2f> KeyboardDevice::aimPoint() const {
    if (!aimingWithPointer_) {
        return std::nullopt;
    }
    return InputManager::instance().pointer();
}
