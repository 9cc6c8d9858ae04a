/*
 * Moves the program between registered screens. Each entry runs the old screen's cleanup, then the
 * new one's init with the shared window, and adds the time both took to a total that
 * takeSwitchingTime hands out and clears.
 */
#include "core/StateManager.hpp"

#include <iostream>

#include "core/GameClock.hpp"

StateManager& StateManager::instance() {
    static StateManager manager;
    return manager;
}

void StateManager::addState(const std::string& name, std::unique_ptr<State> state) {
    // A state refused for a duplicate name is destroyed, as this call owned it.
    states.emplace(name, std::move(state));
}

State* StateManager::lookUp(const std::string& name) const {
    auto found = states.find(name);
    if (found == states.end()) {
        std::cerr << "No screen is registered under the name \"" << name << "\"" << std::endl;
        return nullptr;
    }
    return found->second.get();
}

void StateManager::switchState(const std::string& name) {
    State* next = lookUp(name);
    if (next == nullptr || next == current) {
        return;
    }
    enter(next);
}

void StateManager::restart() {
    if (current != nullptr) {
        enter(current);
    }
}

void StateManager::enter(State* next) {
    const GameClock switching;
    if (current != nullptr) {
        current->cleanup();
    }
    // Set before init, so code that init runs already finds the new screen as the current one.
    current = next;
    current->init(*this, window);
    switchingTime_ += switching.getElapsedTime();
}

sf::Time StateManager::takeSwitchingTime() {
    const sf::Time taken = switchingTime_;
    switchingTime_ = sf::Time::Zero;
    return taken;
}

State* StateManager::getState(const std::string& name) const {
    return lookUp(name);
}

void StateManager::destroyStates() {
    // Cleanup runs while every state still exists, so it may still look up other screens.
    if (current != nullptr) {
        current->cleanup();
        current = nullptr;
    }
    for (auto& entry : states) {
        entry.second.reset();
    }
    states.clear();
}

void StateManager::reset() {
    current = nullptr;
    switchingTime_ = sf::Time::Zero;
    states.clear();
    window.reset();
}
