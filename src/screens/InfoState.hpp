#pragma once

#include <SFML/Graphics/Color.hpp>
#include <string>

#include "core/State.hpp"

// The controls and gameplay picture, opened from the menu, with the controls
// of every kind of player laid over it. From its first frame a new confirm
// (Enter, Space, a click, a seated player's confirm), Backspace or a seated
// pad's B returns to the menu; the press that opened it, still held, does not.
class InfoState : public State {
public:
    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;
    // "90 seconds. Most points wins.", by the match length set.
    static std::string matchLengthLine();

private:
    void showMatchLength();
    void addCentredLine(const std::string& name, const std::string& text, unsigned int textSize,
                        sf::Color colour, sf::Vector2f centre);
};
