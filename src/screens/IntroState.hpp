#pragma once

#include "core/State.hpp"

// The first screen of a run: loads the effects, starts the music that plays
// until the program ends, and shows the start picture for two seconds before
// the credits. It reads no input.
class IntroState : public State {
public:
    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;

    // The credits timer starts with the first frame; the intro is shown once.
    bool timerPending = true;
};
