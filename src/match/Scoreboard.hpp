#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <array>
#include <string>

#include "ui/Gui.hpp"
#include "ui/Label.hpp"

// Both players' scores at the top of the match, large and in the players'
// colours, each with the player's name ("P1", "P2" or "computer"), player
// 1's left of the clock and player 2's right of it.
class Scoreboard {
public:
    // Adds the labels to the gui: "P1Name", "P1Score", "P2Name", "P2Score",
    // either side of the clock's box (as wide as its widest text).
    void build(ui::Gui& gui, const std::array<std::string, 2>& names, sf::FloatRect clock);
    // Shows the scores; does nothing before build.
    void show(int playerOneScore, int playerTwoScore);
    // The player's score drawn so many times as large about its centre.
    void bumpScore(int player, float scale);
    // Drops the labels (the gui keeps its own until it is emptied).
    void clear();

    const ui::Label* scoreLabel(int player) const { return scores_.at(player).get(); }
    const ui::Label* nameLabel(int player) const { return names_.at(player).get(); }

private:
    void place(std::size_t player);

    std::array<ui::Label::Ptr, 2> names_{};
    std::array<ui::Label::Ptr, 2> scores_{};
    // The inner edges of the two sides.
    float playerOneRight_ = 0.f;
    float playerTwoLeft_ = 0.f;
};
