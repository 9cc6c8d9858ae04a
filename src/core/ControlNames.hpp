#pragma once

#include <SFML/Window/Keyboard.hpp>
#include <string>
#include <vector>

#include "core/GamepadBackend.hpp"

class InputDevice;
struct KeyboardLayout;

// The controls a prompt may name, by what they do.
enum class Control { Confirm, Cancel, Leave, Pause, Throw, Dash, Move, Aim };

// The one place that says what a control is called on a device, and which
// picture shows it: a pad's buttons by its maker's names and pictures, a
// keyboard player's by the keys (on key caps) and mouse buttons of its layout.
// Names come marked with their pictures (ui::ControlGlyph); its plain() gives
// the words alone.
namespace controlNames {

// "A", "Cross", "B" (a Nintendo pad's south button), "RT", "R2", "ZR"...
std::string onPad(PadFamily family, Control control);
// The picture of the pad's control: "xbox-a", "ps-cross", "switch-b", "stick-left"...
std::string pictureOnPad(PadFamily family, Control control);
// Every key and mouse button that gives the control, most common first:
// {"left click"}, {"Enter", "Space", "left click"}.
std::vector<std::string> onKeyboard(const KeyboardLayout& layout, Control control);
// The key on its key cap: "Escape".
std::string onKey(sf::Keyboard::Key key);
// Any mouse button: "a click".
std::string anyClick();
// The name a prompt uses for the device's control: a pad's, or a keyboard
// player's first key; empty for a device that reads no person's hands.
std::string of(const InputDevice& device, Control control);
// Every name of the device's control, ", " between them: "Enter, Space,
// left click" for a keyboard player; a pad's one name.
std::string allOf(const InputDevice& device, Control control);
// The family's name as a heading shows it: "Xbox", "PlayStation", "Switch".
std::string familyName(PadFamily family);

}  // namespace controlNames
