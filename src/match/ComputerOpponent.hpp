#pragma once

#include <map>
#include <optional>
#include <string>

#include "core/LogicalDevice.hpp"
#include "match/ComputerLevel.hpp"
#include "match/ComputerPlayer.hpp"

namespace sim {
class MatchSimulation;
}

// The computer as a player's input device: in a match the match screen shows
// it the match after every frame, and its computer player decides what to
// hold for the next one, through the logical controls alone, as a pad would
// (sticks, and throw and dash as presses). So the frame loop reads it like
// any device, and replays record it like one. Outside a match, and while the
// match stands still, it holds nothing.
class ComputerOpponent : public LogicalDevice {
public:
    // The seed makes its decisions repeatable; each match starts from it again.
    ComputerOpponent(ComputerLevel level, std::uint32_t seed);

    // "computer (LEVEL)", e.g. "computer (normal)".
    std::string name() const override { return "computer (" + level_.name + ")"; }
    bool connected() const override { return true; }
    // A person who joins in the menu takes its place.
    bool yieldsSlot() const override { return true; }
    void poll() override;
    float axisPosition(int axis) const override;

    // A match begins with it in the slot: it plays from its seed again.
    void startMatch(int slot);
    // What to hold in the match's next frame, from the match as it stands.
    // otherTarget: what another computer is after (its targetId()), or -1.
    void decide(const sim::MatchSimulation& match, int otherTarget);
    // Between matches it holds nothing and forgets its match.
    void endMatch();

    const ComputerLevel& level() const { return level_; }
    // The bat its player is after (serial), or -1; another computer leaves it alone.
    int targetId() const { return player_ ? player_->targetId() : -1; }

private:
    void hold(const sim::SlotInput& input);

    ComputerLevel level_;
    std::uint32_t seed_;
    std::optional<ComputerPlayer> player_;
    std::map<int, float> axes_;
};
