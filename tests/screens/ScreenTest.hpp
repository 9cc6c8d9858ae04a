#pragma once

#include <gtest/gtest.h>

#include <SFML/Window/Event.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Application.hpp"
#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"
#include "core/StateManager.hpp"
#include "support/ScriptedState.hpp"
#include "support/TestWorld.hpp"

// The real application with its registered screens over a small window,
// the manual clock and scripted pads.
class ScreenTest : public ::testing::Test {
protected:
    // Names of two pads, as the menu shows them.
    static inline const std::string xbox = "Xbox Wireless Controller";
    static inline const std::string playstation = "PS4 Controller";
    // A display frame of a steady 60 frames per second: one simulation frame.
    static inline const sf::Time frameTime = sf::microseconds(16667);

    void SetUp() override { app = world.startApplication(); }

    StateManager& states() { return StateManager::instance(); }
    State* current() { return states().current; }
    State* screen(const std::string& name) { return states().getState(name); }
    template <class T>
    T& screenAs(const std::string& name) {
        return *static_cast<T*>(screen(name));
    }
    bool showing(const std::string& name) { return current() == screen(name); }

    void enter(const std::string& name) { states().switchState(name); }
    // Leaves the intro for a screen of the test's own before any frame ran,
    // so that no intro timer is pending; frames can then pass anywhere.
    ScriptedState& enterElsewhere() {
        auto owned = std::make_unique<ScriptedState>("elsewhere", log);
        ScriptedState& elsewhere = *owned;
        states().addState("elsewhere", std::move(owned));
        enter("elsewhere");
        return elsewhere;
    }

    // One frame: the clock moves by dt, then the frame loop updates and draws.
    void frame(sf::Time dt = frameTime) { world.runFrames(*app, 1, dt); }
    // Frames until the game has played at least the given time, as its
    // timers count it: Application::simulationStep() a frame.
    void wait(sf::Time span) {
        for (sf::Time passed; passed < span; passed += Application::simulationStep()) {
            frame();
        }
    }

    void pressKey(sf::Keyboard::Key key) { app->handleEvent(keyEvent(sf::Event::KeyPressed, key)); }
    void releaseKey(sf::Keyboard::Key key) {
        app->handleEvent(keyEvent(sf::Event::KeyReleased, key));
    }

    void tapKey(sf::Keyboard::Key key) {
        pressKey(key);
        frame();
        releaseKey(key);
        frame();
    }
    // Each character typed in a frame of its own.
    void typeText(const std::string& text) {
        for (char c : text) {
            sf::Event event;
            event.type = sf::Event::TextEntered;
            event.text.unicode = static_cast<unsigned char>(c);
            // As a window sends them: the key first, then its character.
            if (c >= 'a' && c <= 'z') {
                pressKey(static_cast<sf::Keyboard::Key>(sf::Keyboard::A + (c - 'a')));
            }
            app->handleEvent(event);
            frame();
            if (c >= 'a' && c <= 'z') {
                releaseKey(static_cast<sf::Keyboard::Key>(sf::Keyboard::A + (c - 'a')));
            }
        }
    }
    // The pointer to a point of the picture, through the window's pixels.
    void moveMouse(sf::Vector2f point) {
        const sf::Vector2i pixel = app->window->mapCoordsToPixel(point);
        sf::Event event;
        event.type = sf::Event::MouseMoved;
        event.mouseMove = sf::Event::MouseMoveEvent{pixel.x, pixel.y};
        app->handleEvent(event);
    }
    void mouseButton(sf::Event::EventType type, sf::Mouse::Button button = sf::Mouse::Left) {
        const sf::Vector2i pixel =
            app->window->mapCoordsToPixel(InputManager::instance().pointer());
        sf::Event event;
        event.type = type;
        event.mouseButton = sf::Event::MouseButtonEvent{button, pixel.x, pixel.y};
        app->handleEvent(event);
    }
    // Moves there, presses for a frame and lets go for a frame.
    void click(sf::Vector2f point) {
        moveMouse(point);
        mouseButton(sf::Event::MouseButtonPressed);
        frame();
        mouseButton(sf::Event::MouseButtonReleased);
        frame();
    }

public:
    // Ways of confirming that leave the info and winner screens, pressed
    // without a frame: the keys of anyone, a click anywhere, a seated arrow-keys
    // player's confirm; and a key that is none of them.
    static std::vector<std::string> confirmWays() {
        return {"Enter", "Space", "click", "seated Right Ctrl", "seated keypad 0", "X (none)"};
    }

protected:
    // True for the ways that confirm.
    bool startConfirm(const std::string& way) {
        if (way == "click") {
            moveMouse({100.f, 100.f});
            mouseButton(sf::Event::MouseButtonPressed);
            return true;
        }
        if (way.rfind("seated", 0) == 0) {
            InputManager::instance().join(
                std::make_unique<KeyboardDevice>(KeyboardLayout::arrowKeys()));
            frame();
        }
        const std::map<std::string, sf::Keyboard::Key> keys = {
            {"Enter", sf::Keyboard::Enter},
            {"Space", sf::Keyboard::Space},
            {"seated Right Ctrl", sf::Keyboard::RControl},
            {"seated keypad 0", sf::Keyboard::Numpad0},
            {"X (none)", sf::Keyboard::X}};
        pressKey(keys.at(way));
        return way != "X (none)";
    }

    static sf::Event keyEvent(sf::Event::EventType type, sf::Keyboard::Key code) {
        sf::Event event;
        event.type = type;
        event.key = sf::Event::KeyEvent{code, false, false, false, false};
        return event;
    }

    CallLog log;
    TestWorld world;
    std::unique_ptr<Application> app;
};
