#include "screens/HeldButtons.hpp"

#include "core/GamepadBackend.hpp"

bool confirmHeldOnAnyPad() {
    const GamepadBackend& pads = GamepadBackend::current();
    for (unsigned int joystick : {0u, 1u}) {
        if (!pads.isConnected(joystick)) {
            continue;
        }
        for (unsigned int button : {0u, 1u}) {
            if (pads.isButtonPressed(joystick, button)) {
                return true;
            }
        }
    }
    return false;
}
