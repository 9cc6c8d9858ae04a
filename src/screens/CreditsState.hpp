#pragma once

#include "core/State.hpp"

// The credits picture, shown once between the intro and the menu for two
// seconds. It reads no input.
class CreditsState : public State {
public:
    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;

    // The menu timer starts with the first frame shown; never started twice.
    bool timerPending = true;
};
