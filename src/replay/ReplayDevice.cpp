#include "replay/ReplayDevice.hpp"

#include "core/LogicalControls.hpp"

ReplayDevice::ReplayDevice(std::shared_ptr<const MatchReplay> replay, int slot,
                           std::function<std::size_t()> frameIndex)
    : replay_(std::move(replay)), slot_(slot), frameIndex_(std::move(frameIndex)) {}

std::string ReplayDevice::name() const {
    return replay_->slots.at(static_cast<std::size_t>(slot_));
}

void ReplayDevice::poll() {
    const std::size_t frame = frameIndex_();
    // Past the last frame the player lets everything go.
    const sim::SlotInput input = frame < replay_->frames.size()
                                     ? replay_->frames[frame].at(static_cast<std::size_t>(slot_))
                                     : sim::SlotInput();
    record_ = InputRecord();
    record_.axes = input.axes;
    // A pause belonged to the screen it was pressed on (an online match plays
    // on through it): played back it would stand the match still on a frame
    // that never advances.
    record_.held = static_cast<std::uint16_t>(input.held & ~(1u << controls::pauseButton));
    record_.aimsAtPoint = input.aimsAtPoint;
    record_.aimX = input.aimX;
    record_.aimY = input.aimY;
}
