#pragma once

#include "core/RecordDevice.hpp"

class OnlineMatch;

// Stands for the other player of an online session in their slot: named
// "online (NAME, 42 ms)". It reads as nothing: the match's session plays
// that player's inputs as they come over the network.
class RemotePlayerDevice : public RecordDevice {
public:
    explicit RemotePlayerDevice(OnlineMatch& match) : match_(match) {}

    std::string name() const override;
    void poll() override;

private:
    OnlineMatch& match_;
};
