#pragma once

#include "core/State.hpp"

// The controls and gameplay picture, opened from the menu. It ignores input
// for its first two seconds so that the press that opened it cannot close it,
// then Space or a held pad button returns to the menu.
class InfoState : public State {
public:
    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;

    bool inputEnabled = false;
};
