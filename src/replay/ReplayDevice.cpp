#include "replay/ReplayDevice.hpp"

#include "core/LogicalControls.hpp"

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
    // A pause belonged to the screen it was pressed on (an online match plays
    // on through it): played back it would stand the world still on a frame
    // that never advances.
    const auto pause = static_cast<std::uint16_t>(1u << controls::pauseButton);
    record_.held = static_cast<std::uint16_t>(record_.held & ~pause);
    record_.pressed = static_cast<std::uint16_t>(record_.pressed & ~pause);
}
