#pragma once

#include <string>

#include "core/State.hpp"

// The winner screen after every match: the winner's line and a large idle
// figure, until any confirm (Enter, Space, a click, a seated player's
// confirm) or a held pad button leads back to the menu.
class EndState : public State {
public:
    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;

    // Written by the match as it ends, before this screen is entered:
    // "Player 1", "Player 2" or "Both" for a draw, and that score.
    std::string winnerName;
    int winnerScore = 0;

private:
    void showWinnerLine();
    void showWinnerFigure();
};
