/*
 * Polling reads the wrapped device into live_. During a match that record goes to the session, and
 * the session's local record for the same frame becomes record_.
 */
#include "online/DelayedDevice.hpp"

#include "online/OnlineMatch.hpp"

DelayedDevice::DelayedDevice(OnlineMatch& match, std::unique_ptr<InputDevice> device)
    : match_(match), device_(std::move(device)) {}

std::string DelayedDevice::name() const {
    return device_ != nullptr ? device_->name() : "nothing";
}

bool DelayedDevice::connected() const {
    return match_.matchFrame().has_value() || (device_ != nullptr && device_->connected());
}

void DelayedDevice::poll() {
    if (device_ != nullptr) {
        device_->poll();
    }
    live_ = InputRecord::read(device_.get());
    NetSession* session = match_.session();
    const std::optional<std::uint32_t> frame = match_.matchFrame();
    // Without a match frame the live record is played undelayed.
    if (session == nullptr || !frame) {
        record_ = live_;
        return;
    }
    // While this side's pause menu is open its player stands still.
    session->sendLocalInput(*frame, match_.localInputHeld() ? InputRecord() : live_);
    // With a delay of 3, the record sent in frame 10 comes back here in frame 13; frames 0 to 2
    // play empty records.
    record_ = session->localRecord(*frame);
}

void DelayedDevice::snapshotButtons() {
    if (device_ != nullptr) {
        device_->snapshotButtons();
    }
}

void DelayedDevice::rumble(const RumblePulse& pulse) {
    if (device_ != nullptr) {
        device_->rumble(pulse);
    }
}

void DelayedDevice::showSeat(std::optional<sf::Color> colour) {
    if (device_ != nullptr) {
        device_->showSeat(colour);
    }
}
