/*
 * Turns the present state of the player slots and connected pads into the menu's sentences about
 * joining, leaving and pressing. Nothing is kept between calls: each text is built afresh from the
 * input manager, so a caller must ask again after a seat or pad changes. Names of controls are
 * gathered without repeats and then joined into one phrase, which the join prompt, the slot
 * captions and the line on missing players share.
 */
#include "screens/SeatCaption.hpp"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/ControlNames.hpp"
#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/KeyboardLayout.hpp"

namespace {

// Null for an empty slot as well as for another kind of device, since a dynamic_cast of a null
// pointer gives null.
const KeyboardDevice* keyboardIn(const InputSlot& slot) {
    return dynamic_cast<const KeyboardDevice*>(slot.device.get());
}

// Layouts are compared by address, so the argument must be the shared object that KeyboardLayout
// hands out; a copy with equal keys would not match.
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

bool padSeated(PadId pad) {
    const InputManager& input = InputManager::instance();
    for (int index = 0; index < InputManager::slotCount; ++index) {
        const auto* controller = dynamic_cast<const Controller*>(input.slot(index).device.get());
        if (controller != nullptr && controller->padId == pad) {
            return true;
        }
    }
    return false;
}

// Keeps the order of first appearance and drops empty names, so two free pads of one family give a
// single "Cross".
void addOnce(std::vector<std::string>& ways, const std::string& way) {
    if (!way.empty() && std::find(ways.begin(), ways.end(), way) == ways.end()) {
        ways.push_back(way);
    }
}

// "Cross", "Cross or B", "Cross, B, Enter or a click".
std::string listed(const std::vector<std::string>& ways) {
    std::string text;
    for (std::size_t at = 0; at < ways.size(); ++at) {
        const bool last = at + 1 == ways.size();
        // The first name is tested before the last, so a lone name gets no " or ". Three names
        // become "a, b or c", and an empty list gives an empty text.
        text += (at == 0 ? "" : last ? " or " : ", ") + ways[at];
    }
    return text;
}

}  // namespace

std::string joinWays() {
    std::vector<std::string> ways;
    // Each pad that could join names its own confirm button.
    for (const PadInfo& pad : GamepadBackend::current().pads()) {
        // A pad that already holds a slot is left out, as its confirm button would seat nobody
        // new.
        if (pad.mapped && !padSeated(pad.id)) {
            addOnce(ways, controlNames::onPad(pad.family, Control::Confirm));
        }
    }
    const KeyboardLayout& mouse = KeyboardLayout::withMouse();
    if (!seated(mouse)) {
        addOnce(ways, controlNames::onKeyboard(mouse, Control::Confirm).front());
        addOnce(ways, controlNames::anyClick());
    } else if (!seated(KeyboardLayout::arrowKeys())) {
        // The second keyboard player is offered once the first one sits.
        addOnce(ways,
                controlNames::onKeyboard(KeyboardLayout::arrowKeys(), Control::Confirm).front());
    }
    // Nobody left to join but a pad plugged in later.
    return ways.empty() ? "a gamepad's " + controlNames::onPad(PadFamily::Xbox, Control::Confirm)
                        : listed(ways);
}

std::string seatCaption(const InputSlot& slot) {
    const std::string player = "P" + std::to_string(slot.index + 1) + ": ";
    if (!slot.ready()) {
        // A press seats the first empty slot: a later one waits its turn.
        for (int earlier = 0; earlier < slot.index; ++earlier) {
            // With both slots empty, the second reads "P2: joins after P1", while the first shows
            // the ways to join.
            if (!InputManager::instance().slot(earlier).ready()) {
                return player + "joins after P" + std::to_string(earlier + 1);
            }
        }
        return player + "press " + joinWays() + " to join";
    }
    // From here on the device is dereferenced, which relies on ready() being false for a slot
    // without one. A device that yields its slot gets no leave hint.
    if (slot.device->yieldsSlot()) {
        return player + slot.deviceName();
    }
    // A device with no leave control (the other player of an online match) says none.
    const std::string leave = controlNames::of(*slot.device, Control::Leave);
    return leave.empty() ? player + slot.deviceName()
                         : player + slot.deviceName() + " (" + leave + " leaves)";
}

std::string seatedWays(std::initializer_list<Control> controls) {
    const InputManager& input = InputManager::instance();
    std::vector<std::string> ways;
    for (int index = 0; index < InputManager::slotCount; ++index) {
        const InputSlot& slot = input.slot(index);
        if (!slot.ready() || slot.device->yieldsSlot()) {
            continue;
        }
        std::vector<std::string> names;
        for (Control control : controls) {
            // Two controls that share a button name it once, so the text does not become "P1 B/B".
            addOnce(names, controlNames::of(*slot.device, control));
        }
        std::string way;
        for (const std::string& name : names) {
            way += (way.empty() ? "" : "/") + name;
        }
        // The other player of an online match presses nothing here.
        if (!way.empty()) {
            // The player number makes each part distinct, so no check for repeats is needed here.
            // The number comes from the slot, not from the count of parts: a person alone in slot
            // 1 is still "P2".
            ways.push_back("P" + std::to_string(index + 1) + " " + way);
        }
    }
    return listed(ways);
}

std::string missingPlayers() {
    const InputManager& input = InputManager::instance();
    const bool first = input.slot(0).ready();
    const bool second = input.slot(1).ready();
    if (first && second) {
        return "";
    }
    // Both slots empty needs its own sentence, since the one below names a single missing player.
    if (!first && !second) {
        return "Join with " + joinWays() +
               ": two people, or one and a computer opponent, make a match";
    }
    return std::string(first ? "Player 2" : "Player 1") + ": join with " + joinWays() +
           ", or choose a computer opponent";
}
