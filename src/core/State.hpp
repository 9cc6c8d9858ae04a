#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Time.hpp>
#include <memory>

#include "ui/Gui.hpp"

class StateManager;

// One screen of the game. A state is created once at start-up and entered
// and left any number of times: init must rebuild everything it needs.
class State {
public:
    virtual ~State() = default;

    // Store the manager, point the GUI at the window, then build the screen.
    virtual void init(StateManager& manager, std::shared_ptr<sf::RenderWindow> window) = 0;
    // Undo what init built; every screen clears the live game objects.
    virtual void cleanup() = 0;
    virtual void update(sf::Time dt) = 0;
    // Draws the screen's widgets above the scene.
    virtual void draw(sf::RenderTarget& target);
    // While true the scene stands still: no timers, no object updates.
    virtual bool holdsWorld() const { return false; }
    // Escape went down in this frame, before the screen's update: true when
    // the screen used it (a match pauses); otherwise the window closes.
    virtual bool takeEscape() { return false; }
    // The window lost the focus, as when it is minimised or another window
    // is chosen; its keys and buttons read as let go.
    virtual void focusLost() {}

    StateManager* manager = nullptr;
    ui::Gui gui;
};
