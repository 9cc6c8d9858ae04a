#pragma once

#include <string>
#include <vector>

#include "core/GamepadBackend.hpp"

class InputDevice;
struct KeyboardLayout;

// The controls a prompt may name, by what they do.
enum class Control { Confirm, Cancel, Leave, Pause, Throw, Dash, Move, Aim };

// The one place that says what a control is called on a device: a pad's
// buttons by its maker's names, a keyboard player's by the keys and mouse
// buttons of its layout.
namespace controlNames {

// "A", "Cross", "B" (a Nintendo pad's south button), "RT", "R2", "ZR"...
std::string onPad(PadFamily family, Control control);
// Every key and mouse button that gives the control, most common first:
// {"left click"}, {"Enter", "Space", "click"}.
std::vector<std::string> onKeyboard(const KeyboardLayout& layout, Control control);
// The name a prompt uses for the device's control: a pad's, or a keyboard
// player's first key; empty for a device that reads no person's hands.
std::string of(const InputDevice& device, Control control);
// Every name of the device's control, ", " between them: "Enter, Space,
// left click" for a keyboard player; a pad's one name.
std::string allOf(const InputDevice& device, Control control);
// The family's name as a heading shows it: "Xbox", "PlayStation", "Switch".
std::string familyName(PadFamily family);

}  // namespace controlNames
