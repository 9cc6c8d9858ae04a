#pragma once

#include <SFML/Graphics/Color.hpp>
#include <string>

#include "core/State.hpp"

// The controls and gameplay picture, opened from the menu, with the controls
// of every kind of player laid over it. It ignores input for its first two
// seconds so that the press that opened it cannot close it; then any confirm
// (Enter, Space, a click, a seated player's confirm) or a held pad button
// returns to the menu.
class InfoState : public State {
public:
    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;

    bool inputEnabled = false;

private:
    void addCentredLine(const std::string& name, const std::string& text, unsigned int textSize,
                        sf::Color colour, sf::Vector2f centre);
};
