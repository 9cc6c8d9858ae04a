#pragma once

#include <string>

#include "core/GamepadBackend.hpp"
#include "core/LogicalDevice.hpp"

// One gamepad as an input device: the game's logical controls read from the
// pad's standard controls, with this frame's and the last frame's button
// states for edge queries.
class Controller : public LogicalDevice {
public:
    explicit Controller(const PadInfo& pad);

    std::string name() const override { return padName; }
    bool connected() const override;
    void poll() override;
    float axisPosition(int axis) const override;
    void rumble(const RumblePulse& pulse) override;
    void showSeat(std::optional<sf::Color> colour) override;

    // The right trigger dashes and the left one throws, on every pad.
    static bool swapThrowAndDash;

    PadId padId;
    std::string padName;
    PadFamily padFamily;
};
