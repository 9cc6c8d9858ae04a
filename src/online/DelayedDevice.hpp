#pragma once

#include <memory>

#include "core/RecordDevice.hpp"

class OnlineMatch;

// This side's player's device during a match played over the network: the
// record read from it in simulation frame f is sent to the other side at
// once, and what the match reads in frame f is the record sent D frames
// earlier, as the other side plays it. Between matches it reads as the
// device it wraps (the winner screen and the menus).
class DelayedDevice : public RecordDevice {
public:
    // device may be null: the player then sends empty records.
    DelayedDevice(OnlineMatch& match, std::unique_ptr<InputDevice> device);

    std::string name() const override;
    // Always during a match: the other side plays this slot on, whatever
    // happens to the device here.
    bool connected() const override;
    void poll() override;
    void snapshotButtons() override;
    const InputDevice& innermost() const override {
        return device_ != nullptr ? device_->innermost() : *this;
    }
    bool yieldsSlot() const override { return device_ != nullptr && device_->yieldsSlot(); }
    void rumble(const RumblePulse& pulse) override;
    void showSeat(std::optional<sf::Color> colour) override;

    // The device as read in this frame, before the delay.
    const InputRecord& live() const { return live_; }
    InputDevice* wrapped() const { return device_.get(); }
    std::unique_ptr<InputDevice> release() { return std::move(device_); }

private:
    OnlineMatch& match_;
    std::unique_ptr<InputDevice> device_;
    InputRecord live_;
};
