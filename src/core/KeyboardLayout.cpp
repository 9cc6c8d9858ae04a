#include "core/KeyboardLayout.hpp"

#include "core/LogicalControls.hpp"

using Key = sf::Keyboard::Key;
using Button = sf::Mouse::Button;

const KeyboardLayout& KeyboardLayout::withMouse() {
    static const KeyboardLayout layout{
        "keyboard and mouse",
        {{Key::W, 0, -1}, {Key::A, -1, 0}, {Key::S, 0, 1}, {Key::D, 1, 0}},
        {{Key::Up, 0, -1}, {Key::Left, -1, 0}, {Key::Down, 0, 1}, {Key::Right, 1, 0}},
        true,
        true,
        {{controls::confirmButton, {Key::Enter, Key::Space}, {Button::Left}},
         {controls::throwButton, {}, {Button::Left}},
         {controls::dashButton, {Key::LShift}, {Button::Right}},
         {controls::leaveButton, {Key::BackSpace}, {}}}};
    return layout;
}

const KeyboardLayout& KeyboardLayout::arrowKeys() {
    static const KeyboardLayout layout{
        "keyboard, arrow keys",
        {{Key::Up, 0, -1}, {Key::Left, -1, 0}, {Key::Down, 0, 1}, {Key::Right, 1, 0}},
        {{Key::I, 0, -1},
         {Key::J, -1, 0},
         {Key::K, 0, 1},
         {Key::L, 1, 0},
         {Key::Numpad8, 0, -1},
         {Key::Numpad4, -1, 0},
         {Key::Numpad2, 0, 1},
         {Key::Numpad5, 0, 1},
         {Key::Numpad6, 1, 0},
         {Key::Numpad7, -1, -1},
         {Key::Numpad9, 1, -1},
         {Key::Numpad1, -1, 1},
         {Key::Numpad3, 1, 1}},
        false,
        false,
        {{controls::confirmButton, {Key::RControl, Key::Numpad0}, {}},
         {controls::throwButton, {Key::RControl, Key::Numpad0}, {}},
         {controls::dashButton, {Key::RShift, Key::Add}, {}},
         {controls::leaveButton, {Key::Delete}, {}}}};
    return layout;
}
