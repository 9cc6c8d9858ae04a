#pragma once

#include "core/State.hpp"
#include "screens/SettingsPanel.hpp"

// The settings screen, opened from the menu: the settings panel alone;
// "Back", Escape, Backspace or a pad's B return to the menu.
class SettingsState : public State {
public:
    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override;
    void cleanup() override;
    void update(sf::Time dt) override;
    bool takeEscape() override;

    const SettingsPanel& panel() const { return panel_; }

private:
    SettingsPanel panel_;
};
