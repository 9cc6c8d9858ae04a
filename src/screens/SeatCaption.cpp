#include "screens/SeatCaption.hpp"

#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"

namespace {

const KeyboardDevice* keyboardIn(const InputSlot& slot) {
    return dynamic_cast<const KeyboardDevice*>(slot.device.get());
}

bool seated(const KeyboardLayout& layout) {
    const InputManager& input = InputManager::instance();
    for (int index = 0; index < InputManager::slotCount; ++index) {
        const KeyboardDevice* keyboard = keyboardIn(input.slot(index));
        if (keyboard != nullptr && &keyboard->layout == &layout) {
            return true;
        }
    }
    return false;
}

std::string leaveKey(const InputSlot& slot) {
    const KeyboardDevice* keyboard = keyboardIn(slot);
    if (keyboard == nullptr) {
        return "Back";
    }
    return &keyboard->layout == &KeyboardLayout::withMouse() ? "Backspace" : "Delete";
}

}  // namespace

std::string joinWays() {
    if (!seated(KeyboardLayout::withMouse())) {
        return "A, Enter or a click";
    }
    // The second keyboard player is offered once the first one sits.
    return seated(KeyboardLayout::arrowKeys()) ? "A" : "A or Right Ctrl";
}

std::string seatCaption(const InputSlot& slot) {
    const std::string player = "P" + std::to_string(slot.index + 1) + ": ";
    if (!slot.ready()) {
        return player + "press " + joinWays() + " to join";
    }
    if (slot.device->yieldsSlot()) {
        return player + slot.deviceName();
    }
    return player + slot.deviceName() + " (" + leaveKey(slot) + " leaves)";
}

std::string missingPlayers() {
    const InputManager& input = InputManager::instance();
    const bool first = input.slot(0).ready();
    const bool second = input.slot(1).ready();
    if (first && second) {
        return "";
    }
    if (!first && !second) {
        return "Join with " + joinWays() +
               ": two people, or one and a computer opponent, make a match";
    }
    return std::string(first ? "Player 2" : "Player 1") + ": join with " + joinWays() +
           ", or choose a computer opponent";
}
