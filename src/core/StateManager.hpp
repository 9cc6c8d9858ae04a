#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Time.hpp>
#include <map>
#include <memory>
#include <string>

#include "core/State.hpp"

// Holds the screens under their names, the current one and the shared window.
class StateManager {
public:
    static StateManager& instance();

    // The first registration of a name wins.
    void addState(const std::string& name, std::unique_ptr<State> state);
    // Leaves the current state (cleanup) and enters the named one (init), at
    // once; the current state's own name does nothing. An unknown name is
    // reported on standard error and changes nothing.
    void switchState(const std::string& name);
    // Leaves the current state and enters it again at once (a match started
    // over); counted as switching time like switchState.
    void restart();
    // The time spent in switches (the old screen's cleanup and the new one's
    // init, a level load among them) since the last call.
    sf::Time takeSwitchingTime();
    // Null, with a line on standard error, for an unknown name.
    State* getState(const std::string& name) const;
    // Cleans up the current state and destroys every state (shutdown).
    void destroyStates();
    // Forgets everything without running any state's cleanup (tests).
    void reset();

    std::map<std::string, std::unique_ptr<State>> states;
    State* current = nullptr;
    std::shared_ptr<sf::RenderWindow> window;

private:
    StateManager() = default;
    State* lookUp(const std::string& name) const;
    // Cleans up the current state, if any, and enters the given one.
    void enter(State* next);

    sf::Time switchingTime_ = sf::Time::Zero;
};
