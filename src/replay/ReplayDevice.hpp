#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/InputDevice.hpp"
#include "core/InputRecord.hpp"
#include "replay/Replay.hpp"

// One slot of a replay as an input device: each poll gives the record of
// the frame the match is about to play (the frame index comes from the
// match, so frames in which the world stands still take none).
class ReplayDevice : public InputDevice {
public:
    ReplayDevice(std::shared_ptr<const Replay> replay, int slot,
                 std::function<std::size_t()> frameIndex);

    std::string name() const override;
    bool connected() const override { return true; }
    void poll() override;
    void snapshotButtons() override {}
    bool buttonPressed(int button) const override { return record_.buttonPressed(button); }
    bool anyButtonPressed() const override { return record_.pressed != 0; }
    bool buttonHeld(int button) const override { return record_.buttonHeld(button); }
    float axisPosition(int axis) const override { return record_.axisPosition(axis); }
    std::optional<sf::Vector2f> aimPoint() const override { return record_.aimPoint(); }

private:
    std::shared_ptr<const Replay> replay_;
    int slot_;
    std::function<std::size_t()> frameIndex_;
    InputRecord record_;
};
