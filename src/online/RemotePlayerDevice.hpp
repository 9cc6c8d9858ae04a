#pragma once

#include "core/RecordDevice.hpp"

class OnlineMatch;

// Stands for the other player of an online session in their slot: named
// "online (NAME, 42 ms)", and in each simulation frame of a match it reads
// as that player's record for the frame.
class RemotePlayerDevice : public RecordDevice {
public:
    explicit RemotePlayerDevice(OnlineMatch& match) : match_(match) {}

    std::string name() const override;
    void poll() override;

private:
    OnlineMatch& match_;
};
