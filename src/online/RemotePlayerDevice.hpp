#pragma once

#include "core/InputDevice.hpp"
#include "core/InputRecord.hpp"

class OnlineMatch;

// Stands for the other player of an online session in their slot: named
// "online (NAME, 42 ms)", and in each simulation frame of a match it reads
// as that player's record for the frame.
class RemotePlayerDevice : public InputDevice {
public:
    explicit RemotePlayerDevice(OnlineMatch& match) : match_(match) {}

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
    OnlineMatch& match_;
    InputRecord record_;
};
