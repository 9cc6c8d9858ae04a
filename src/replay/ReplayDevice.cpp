/*
 * Plays one slot's recorded inputs as a device: poll asks frameIndex_ which frame comes next and
 * leaves that frame's record in the inherited record_, or an empty one past the end.
 */
#include "replay/ReplayDevice.hpp"

ReplayDevice::ReplayDevice(std::shared_ptr<const Replay> replay, int slot,
                           std::function<std::size_t()> frameIndex)
    : replay_(std::move(replay)), slot_(slot), frameIndex_(std::move(frameIndex)) {}

std::string ReplayDevice::name() const {
    return replay_->slots[static_cast<std::size_t>(slot_)];
}

void ReplayDevice::poll() {
    const std::size_t frame = frameIndex_();
    // Past the last record the player lets everything go.
    record_ = frame < replay_->frames.size()
                  ? replay_->frames[frame][static_cast<std::size_t>(slot_)]
                  : InputRecord();
}
