/*
 * Turns a bot's wishes into the SFML events that a person at a keyboard and mouse would cause.
 * forPlay reduces them to a set of held keys, buttons and a pointer position, and hold compares
 * such a set with the previous call's and returns the differences. The state kept between calls
 * assumes that the caller delivers all returned events.
 */
#include "KeyboardBot.hpp"

#include <cmath>

KeyboardBot::Held KeyboardBot::forPlay(sf::Vector2f move, sf::Vector2f aim, bool throwKnife,
                                       bool dash, sf::Vector2f at) {
    Held held;
    using Key = sf::Keyboard;
    // A component within the threshold either way presses neither key, and opposite keys are not
    // held together.
    if (move.y < -keyThreshold) {
        held.keys.insert(Key::W);
    } else if (move.y > keyThreshold) {
        held.keys.insert(Key::S);
    }
    if (move.x < -keyThreshold) {
        held.keys.insert(Key::A);
    } else if (move.x > keyThreshold) {
        held.keys.insert(Key::D);
    }
    if (throwKnife) {
        held.buttons.insert(sf::Mouse::Left);
    }
    if (dash) {
        held.buttons.insert(sf::Mouse::Right);
    }
    const float length = std::hypot(aim.x, aim.y);
    // A zero aim has no direction and would divide by zero, so the pointer stays unset and hold
    // leaves it where it was.
    if (length > 0.f) {
        // Only the aim's direction counts: (3, 4) has length 5, giving offsets of 0.6 and 0.8
        // times aimReach.
        held.pointer = at + aim * (aimReach / length);
    }
    return held;
}

sf::Event KeyboardBot::keyEvent(sf::Event::EventType type, sf::Keyboard::Key key) const {
    sf::Event event;
    event.type = type;
    event.key = sf::Event::KeyEvent{key, false, false, false, false};
    return event;
}

sf::Event KeyboardBot::buttonEvent(sf::Event::EventType type, sf::Mouse::Button button) const {
    sf::Event event;
    event.type = type;
    event.mouseButton = sf::Event::MouseButtonEvent{button, pixel_.x, pixel_.y};
    return event;
}

std::vector<sf::Event> KeyboardBot::hold(const Held& wanted, const sf::RenderWindow& window) {
    std::vector<sf::Event> events;
    for (sf::Keyboard::Key key : held_.keys) {
        if (wanted.keys.count(key) == 0) {
            events.push_back(keyEvent(sf::Event::KeyReleased, key));
        }
    }
    for (sf::Mouse::Button button : held_.buttons) {
        if (wanted.buttons.count(button) == 0) {
            events.push_back(buttonEvent(sf::Event::MouseButtonReleased, button));
        }
    }
    // The move comes before the presses, so a click in the same call carries the new pixel_;
    // releases above still carry the old one.
    if (wanted.pointer) {
        const sf::Vector2i pixel = window.mapCoordsToPixel(*wanted.pointer);
        // Without pointerPlaced_, a first target equal to pixel_'s initial value would send no
        // move.
        if (pixel != pixel_ || !pointerPlaced_) {
            pixel_ = pixel;
            pointerPlaced_ = true;
            sf::Event moved;
            moved.type = sf::Event::MouseMoved;
            moved.mouseMove = sf::Event::MouseMoveEvent{pixel.x, pixel.y};
            events.push_back(moved);
        }
    }
    for (sf::Keyboard::Key key : wanted.keys) {
        if (held_.keys.count(key) == 0) {
            events.push_back(keyEvent(sf::Event::KeyPressed, key));
        }
    }
    for (sf::Mouse::Button button : wanted.buttons) {
        if (held_.buttons.count(button) == 0) {
            events.push_back(buttonEvent(sf::Event::MouseButtonPressed, button));
        }
    }
    held_ = wanted;
    return events;
}
