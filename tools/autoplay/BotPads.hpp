#pragma once

#include <memory>
#include <string>
#include <vector>

#include "VirtualPad.hpp"
#include "match/MatchBot.hpp"

// The bots' gamepads: SDL virtual pads of real pads' layouts. A bot says
// what it wants in the game's logical terms (move, aim, throw, dash, and
// confirm in the menus); its pad reports it as the raw buttons and axes the
// real pad would, so the game reads it through SDL's mappings and its own
// Controller.
class BotPads {
public:
    // Plugs in one pad per layout key, in order, each with its layout's
    // mapping line. Throws std::invalid_argument for an unknown key.
    explicit BotPads(const std::vector<std::string>& layouts);

    // Ignored for a pad that is not plugged in.
    void hold(PadId pad, const MatchBot::Intent& intent, bool confirm = false);
    // At rest from the next send or hold.
    void releaseAll();
    // Tells SDL what the pads' controls were last set to (hold does so itself).
    void send();
    // Returns the layout key of the pad pulled out; empty when there was none.
    std::string unplug(PadId pad);
    // A new pad of the layout, plugged in last; returns its id.
    PadId plug(const std::string& layout);
    // The pads with a mapping, in the order they were plugged in: only they
    // can press through the winner screen.
    std::vector<PadId> mapped() const;

    std::vector<std::unique_ptr<VirtualPad>> pads;
};
