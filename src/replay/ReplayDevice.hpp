#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/RecordDevice.hpp"
#include "replay/MatchReplay.hpp"

// One slot of a replay as an input device: each poll gives the input of the
// frame the match is about to play as a record of buttons held, none pressed
// (the simulation sees the presses in what is held). The frame index comes
// from the match, so frames in which it stands still take none. It never
// holds the pause button: a replay plays its frames through.
class ReplayDevice : public RecordDevice {
public:
    ReplayDevice(std::shared_ptr<const MatchReplay> replay, int slot,
                 std::function<std::size_t()> frameIndex);

    std::string name() const override;
    void poll() override;

private:
    std::shared_ptr<const MatchReplay> replay_;
    int slot_;
    std::function<std::size_t()> frameIndex_;
};
