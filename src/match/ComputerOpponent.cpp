/*
 * Presents the computer as an input device whose axes and buttons are set by its own player
 * instead of by hardware. startMatch() creates that player, decide() asks it for the next frame's
 * controls, and hold() stores them until the frame loop reads them. endMatch() drops the player
 * again, after which decide() does nothing.
 */
#include "match/ComputerOpponent.hpp"

#include "core/LogicalControls.hpp"
#include "core/State.hpp"
#include "core/StateManager.hpp"
#include "sim/MatchSimulation.hpp"

ComputerOpponent::ComputerOpponent(ComputerLevel level, std::uint32_t seed)
    : level_(std::move(level)), seed_(seed) {}

void ComputerOpponent::poll() {
    // A paused match must not be played on (or resumed) by the computer.
    const State* screen = StateManager::instance().current;
    // In running play nothing is done here, so what decide() chose last stays held for the frame
    // about to be read.
    if (!player_ || (screen != nullptr && screen->holdsWorld())) {
        hold(sim::SlotInput{});
    }
}

void ComputerOpponent::startMatch(int slot) {
    // A match started over (a rematch) starts from the seed again too.
    player_.emplace(slot, level_, seed_);
    hold(sim::SlotInput{});
}

void ComputerOpponent::decide(const sim::MatchSimulation& match, int otherTarget) {
    if (player_) {
        hold(player_->input(match, otherTarget));
    }
}

void ComputerOpponent::endMatch() {
    player_.reset();
    hold(sim::SlotInput{});
}

void ComputerOpponent::hold(const sim::SlotInput& input) {
    for (const int axis :
         {controls::moveXAxis, controls::moveYAxis, controls::aimXAxis, controls::aimYAxis}) {
        axes_[axis] = input.axes[static_cast<std::size_t>(axis)];
    }
    for (const int button : {controls::throwButton, controls::dashButton}) {
        // The shift binds tighter than the mask: this tests the bit whose number is the button's.
        buttons_.set(button, (input.held >> button & 1u) != 0);
    }
}

float ComputerOpponent::axisPosition(int axis) const {
    auto found = axes_.find(axis);
    return found != axes_.end() ? found->second : 0.f;
}
