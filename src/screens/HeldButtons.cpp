#include "screens/HeldButtons.hpp"

#include "core/GamepadBackend.hpp"

bool confirmHeldOnAnyPad() {
    const GamepadBackend& backend = GamepadBackend::current();
    for (const PadInfo& pad : backend.pads()) {
        for (PadButton button : {PadButton::South, PadButton::East}) {
            if (backend.isButtonPressed(pad.id, button)) {
                return true;
            }
        }
    }
    return false;
}
