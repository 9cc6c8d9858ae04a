#pragma once

#include <SFML/System/Time.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/LogicalDevice.hpp"
#include "match/ComputerLevel.hpp"
#include "match/MatchBot.hpp"

class Player;

// The computer as a player's input device: in a match it plays the player
// whose slot holds it, through the logical controls alone, as a pad would
// (sticks, and throw and dash as presses). Its match bot decides once per
// poll on the scene as the last frame left it. Outside a match, and while
// the match stands still, it holds nothing.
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

    const ComputerLevel& level() const { return level_; }
    // The bird its bot is after (object id), or -1; another computer leaves it alone.
    int targetId() const { return bot_ ? bot_->targetId() : -1; }

private:
    Player* drivenPlayer() const;
    int otherComputersTarget(const Player& mine) const;
    void hold(const MatchBot::Intent& intent);

    // The simulation's time at the last poll.
    sf::Time lastPoll_;
    ComputerLevel level_;
    std::uint32_t seed_;
    std::optional<MatchBot> bot_;
    // The number of the match its bot plays.
    int botMatch_ = 0;
    // Time between polls; play time counts only while the match runs.
    float playedSeconds_ = 0.f;
    std::map<int, float> axes_;
};
