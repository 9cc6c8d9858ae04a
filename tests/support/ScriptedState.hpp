#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/State.hpp"
#include "core/StateManager.hpp"
#include "scene/GameObjectManager.hpp"
#include "support/RecordingComponent.hpp"

// A screen whose behaviour a test writes; it records its calls in a log
// and, like every screen, clears the scene when it is left.
class ScriptedState : public State {
public:
    ScriptedState(std::string tag, CallLog& log) : tag_(std::move(tag)), log_(log) {}
    ~ScriptedState() override { log_.push_back(tag_ + ".destroyed"); }

    void init(StateManager& stateManager, std::shared_ptr<sf::RenderWindow> window) override {
        manager = &stateManager;
        if (window) {
            gui.setTarget(*window);
        }
        log_.push_back(tag_ + ".init");
        if (onInit) {
            onInit();
        }
    }
    void cleanup() override {
        log_.push_back(tag_ + ".cleanup");
        GameObjectManager::instance().clear();
    }
    void update(sf::Time dt) override {
        log_.push_back(tag_ + ".update");
        if (onUpdate) {
            onUpdate(dt);
        }
    }

    bool takeEscape() override {
        log_.push_back(tag_ + ".escape");
        return onEscape && onEscape();
    }
    void focusLost() override { log_.push_back(tag_ + ".focusLost"); }

    std::function<void()> onInit;
    std::function<void(sf::Time)> onUpdate;
    // Whether the screen takes Escape; without it, Escape closes the window.
    std::function<bool()> onEscape;

private:
    std::string tag_;
    CallLog& log_;
};
