#pragma once

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>
#include <optional>
#include <set>
#include <vector>

#include "match/MatchBot.hpp"

// A keyboard-and-mouse player's hands for the autoplay. A bot says what it
// wants as it would on a pad; this holds the keys and mouse buttons a person
// would (W A S D to walk, the pointer to aim, the left button to throw, the
// right one to dash, Enter to confirm) and gives the window events that
// take them there from what it held before, for Application::handleEvent.
class KeyboardBot {
public:
    // What is held in one frame. The pointer is in the picture's coordinates;
    // empty leaves it where it is.
    struct Held {
        std::set<sf::Keyboard::Key> keys;
        std::set<sf::Mouse::Button> buttons;
        std::optional<sf::Vector2f> pointer;
    };

    // How far from the player the pointer is put in the aiming direction.
    static constexpr float aimReach = 240.f;

    // A stick pushed this far is a walking key held.
    static constexpr float keyThreshold = 0.33f;

    // The keys and buttons for a bot's intent in a match (sticks, throw and
    // dash, as a match bot gives them) for the player standing at `at`.
    static Held fromIntent(const MatchBot::Intent& intent, sf::Vector2f at) {
        return forPlay({intent.moveX, intent.moveY}, {intent.aimX, intent.aimY}, intent.throwKnife,
                       intent.dash, at);
    }
    static Held forPlay(sf::Vector2f move, sf::Vector2f aim, bool throwKnife, bool dash,
                        sf::Vector2f at);

    // The events from what was held to `wanted`: releases first, then the
    // pointer's move, then presses. Mouse positions are window pixels, mapped
    // from the picture through the window's view.
    std::vector<sf::Event> hold(const Held& wanted, const sf::RenderWindow& window);

private:
    sf::Event keyEvent(sf::Event::EventType type, sf::Keyboard::Key key) const;
    sf::Event buttonEvent(sf::Event::EventType type, sf::Mouse::Button button) const;

    Held held_;
    sf::Vector2i pixel_;
    bool pointerPlaced_ = false;
};
