#pragma once

#include <SFML/System/Vector2.hpp>
#include <array>
#include <cstdint>
#include <optional>

class InputDevice;

// What one player slot's device gave in one simulation frame, all the
// simulation reads of it: the logical sticks in whole steps of -100..100,
// the logical buttons held and newly pressed, and a pointer's aim point in
// whole picture pixels. Plain data, so a replay can store and feed it.
struct InputRecord {
    static constexpr int axisCount = 4;
    // Logical buttons 0 to 15; LogicalControls uses 0 to 9.
    static constexpr int buttonCount = 16;

    std::array<std::int8_t, axisCount> axes{};
    std::uint16_t held = 0;
    std::uint16_t pressed = 0;
    bool aimsAtPoint = false;
    std::int16_t aimX = 0;
    std::int16_t aimY = 0;

    // Reads the device as it stands after its poll; an empty record for none.
    static InputRecord read(const InputDevice* device);

    bool buttonPressed(int button) const { return known(button) && (pressed >> button & 1u) != 0; }
    bool buttonHeld(int button) const { return known(button) && (held >> button & 1u) != 0; }
    float axisPosition(int axis) const {
        return axis >= 0 && axis < axisCount ? axes[static_cast<std::size_t>(axis)] : 0.f;
    }
    std::optional<sf::Vector2f> aimPoint() const;

    bool operator==(const InputRecord& other) const;
    bool operator!=(const InputRecord& other) const { return !(*this == other); }

private:
    static bool known(int button) { return button >= 0 && button < buttonCount; }
};
