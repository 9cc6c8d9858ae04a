/*
 * Collects key and mouse events between snapshots and decides which device holds which player
 * slot. Events update the current state and a set of presses; the queries compare these with the
 * state at the last snapshot, so a frame's queries must run before snapshotKeys. Pads reach a slot
 * unasked through bindPads or by a confirm press through admitNewcomers, keyboard players by a
 * confirm press, and seat does the work for each of them. A pad that leaves is benched, which
 * keeps bindPads from seating it again until it confirms.
 */
#include "core/InputManager.hpp"

#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Mouse.hpp>
#include <algorithm>
#include <iostream>

#include "core/Controller.hpp"
#include "core/KeyboardDevice.hpp"
#include "core/LogicalControls.hpp"
#include "core/PlayerColours.hpp"

InputManager& InputManager::instance() {
    static InputManager manager;
    return manager;
}

namespace {

// A press seen since the last snapshot of a key or button that was up then:
// also one pressed and let go again before the frame read it.
bool pressedSince(const std::set<int>& pressed, const std::map<int, bool>& previous, int key) {
    if (pressed.count(key) == 0) {
        return false;
    }
    // No entry means the key was up at the last snapshot. A second press event for a key held
    // since then does not count, as its previous state is true.
    auto before = previous.find(key);
    return before == previous.end() || !before->second;
}

}  // namespace

bool InputManager::keyPressed(int key) const {
    return pressedSince(keysPressed_, previousKeys, key);
}

void InputManager::onKeyPressed(int key) {
    currentKeys[key] = true;
    keysPressed_.insert(key);
}

void InputManager::onKeyReleased(int key) {
    auto found = currentKeys.find(key);
    if (found != currentKeys.end()) {
        found->second = false;
    }
}

bool InputManager::keyDown(int key) const {
    auto found = currentKeys.find(key);
    return found != currentKeys.end() && found->second;
}

bool InputManager::anythingDown() const {
    const auto down = [](const std::pair<const int, bool>& entry) { return entry.second; };
    return std::any_of(currentKeys.begin(), currentKeys.end(), down) ||
           std::any_of(mouseButtons_.begin(), mouseButtons_.end(), down);
}

// Ends the frame for keys and mouse. It empties the press sets, so a keyPressed or mousePressed
// asked after it misses this frame's presses.
void InputManager::snapshotKeys() {
    for (const auto& [key, down] : currentKeys) {
        previousKeys[key] = down;
    }
    for (const auto& [button, down] : mouseButtons_) {
        previousMouseButtons_[button] = down;
    }
    keysPressed_.clear();
    buttonsPressed_.clear();
    pointerMoved_ = false;
}

// Clears the held states but leaves the press sets alone: a press that came in before this call
// still counts until the next snapshot.
void InputManager::releaseAll() {
    for (auto& entry : currentKeys) {
        entry.second = false;
    }
    for (auto& entry : mouseButtons_) {
        entry.second = false;
    }
}

void InputManager::onMouseMoved(sf::Vector2f point) {
    // Stays true until the snapshot, so a pointer that moves away and back within one frame still
    // counts as moved; an event that repeats the same point does not set it.
    pointerMoved_ = pointerMoved_ || point != pointer_;
    pointer_ = point;
}

void InputManager::onMouseButtonPressed(int button) {
    mouseButtons_[button] = true;
    buttonsPressed_.insert(button);
}

void InputManager::onMouseButtonReleased(int button) {
    auto found = mouseButtons_.find(button);
    if (found != mouseButtons_.end()) {
        found->second = false;
    }
}

bool InputManager::mousePressed(int button) const {
    return pressedSince(buttonsPressed_, previousMouseButtons_, button);
}

bool InputManager::mouseDown(int button) const {
    auto found = mouseButtons_.find(button);
    return found != mouseButtons_.end() && found->second;
}

void InputManager::bindPads() {
    // Slots of lost devices are emptied first, so that a waiting pad can take the place in this
    // same call.
    for (InputSlot& place : slots_) {
        if (place.device != nullptr && !place.device->connected()) {
            place.device.reset();
        }
    }
    unmapped_.clear();
    for (const PadInfo& pad : GamepadBackend::current().pads()) {
        if (!pad.mapped) {
            unmapped_.push_back(pad);
            reportUnmapped(pad);
            continue;
        }
        // Without the benched check, a pad that has just left would be seated again by the next
        // call.
        if (holds(pad.id) || benched_.count(pad.id) != 0) {
            continue;
        }
        for (InputSlot& place : slots_) {
            if (place.device == nullptr) {
                // A button already held as the pad is seated is no press.
                seat(place, std::make_unique<Controller>(pad));
                break;
            }
        }
    }
}

bool InputManager::holds(PadId pad) const {
    for (const InputSlot& place : slots_) {
        // The cast gives null for an empty slot as well as for another kind of device, so neither
        // needs a check of its own.
        const auto* controller = dynamic_cast<const Controller*>(place.device.get());
        if (controller != nullptr && controller->padId == pad) {
            return true;
        }
    }
    return false;
}

bool InputManager::holdsKeyboard(const KeyboardLayout& layout) const {
    for (const InputSlot& place : slots_) {
        const auto* keyboard = dynamic_cast<const KeyboardDevice*>(place.device.get());
        // Layouts are told apart by address, not by content: a copy with the same keys would count
        // as a different keyboard player.
        if (keyboard != nullptr && &keyboard->layout == &layout) {
            return true;
        }
    }
    return false;
}

int InputManager::keyboardsSeated() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const InputSlot& s) {
        return dynamic_cast<const KeyboardDevice*>(s.device.get()) != nullptr;
    }));
}

InputSlot* InputManager::seatFor() {
    for (InputSlot& place : slots_) {
        if (place.device == nullptr) {
            return &place;
        }
    }
    // Reached only when no slot is empty, so each device can be used without a null check. The
    // slot returned here is still occupied; seat replaces its device.
    for (InputSlot& place : slots_) {
        if (place.device->yieldsSlot()) {
            return &place;
        }
    }
    return nullptr;
}

// Polling and then taking a snapshot turns the buttons held now into the previous ones, so they
// give no press. After the move the parameter is null, hence place.device from there on.
void InputManager::seat(InputSlot& place, std::unique_ptr<InputDevice> device) {
    device->poll();
    device->snapshotButtons();
    place.device = std::move(device);
    place.device->showSeat(playerColours::of(place.index));
    place.capture();
}

void InputManager::vacate(InputSlot& place) {
    if (place.device != nullptr) {
        place.device->showSeat(std::nullopt);
    }
    place.device.reset();
}

// Takes free slots only and, unlike seatFor, does not replace a device that yields. When it
// returns -1, the device passed in is destroyed with the parameter.
int InputManager::join(std::unique_ptr<InputDevice> device) {
    for (InputSlot& place : slots_) {
        if (place.device == nullptr) {
            seat(place, std::move(device));
            return place.index;
        }
    }
    return -1;
}

void InputManager::seatAt(int slotIndex, std::unique_ptr<InputDevice> device) {
    seat(slot(slotIndex), std::move(device));
}

// Compares pads by id and keyboard players by layout; a device of another kind gives false.
bool InputManager::holdsSame(const InputDevice& device) const {
    if (const auto* controller = dynamic_cast<const Controller*>(&device)) {
        return holds(controller->padId);
    }
    const auto* keyboard = dynamic_cast<const KeyboardDevice*>(&device);
    return keyboard != nullptr && holdsKeyboard(keyboard->layout);
}

void InputManager::leave(int slotIndex) {
    InputSlot& place = slot(slotIndex);
    // The pad's id has to be read before vacate destroys the device.
    if (const auto* controller = dynamic_cast<const Controller*>(place.device.get())) {
        benched_.insert(controller->padId);
    }
    vacate(place);
}

// The order settles who gets a last slot when several confirm in one frame: pads first, then the
// player with the mouse, then the arrow keys.
int InputManager::admitNewcomers() {
    int joined = 0;
    admitPads(joined);
    admitKeyboard(KeyboardLayout::withMouse(), joined);
    admitKeyboard(KeyboardLayout::arrowKeys(), joined);
    return joined;
}

void InputManager::ignoreHeldPadConfirms() {
    const GamepadBackend& backend = GamepadBackend::current();
    padConfirmDown_.clear();
    for (const PadInfo& pad : backend.pads()) {
        // A button recorded as down here must be let go and pressed again before admitPads takes
        // it as a press.
        padConfirmDown_[pad.id] = backend.isButtonPressed(pad.id, PadButton::South);
    }
}

void InputManager::admitPads(int& joined) {
    const GamepadBackend& backend = GamepadBackend::current();
    std::map<PadId, bool> confirmDown;
    for (const PadInfo& pad : backend.pads()) {
        const bool down = backend.isButtonPressed(pad.id, PadButton::South);
        // Noted before the checks that skip a pad, so seated pads are followed too: one that
        // leaves with South held does not join again until a new press. A press that finds no slot
        // is used up in the same way.
        confirmDown[pad.id] = down;
        // A pad first seen here may have been holding the button already.
        auto before = padConfirmDown_.find(pad.id);
        const bool pressed = down && before != padConfirmDown_.end() && !before->second;
        if (!pressed || !pad.mapped || holds(pad.id)) {
            continue;
        }
        InputSlot* place = seatFor();
        if (place == nullptr) {
            continue;
        }
        benched_.erase(pad.id);
        seat(*place, std::make_unique<Controller>(pad));
        ++joined;
    }
    // Replacing the whole map drops the pads that are no longer connected.
    padConfirmDown_ = std::move(confirmDown);
}

void InputManager::admitKeyboard(const KeyboardLayout& layout, int& joined) {
    if (holdsKeyboard(layout)) {
        return;
    }
    // Alt+Enter switches full screen instead.
    if (keyDown(sf::Keyboard::LAlt) || keyDown(sf::Keyboard::RAlt)) {
        return;
    }
    bool pressed = false;
    for (const KeyboardLayout::ButtonSource& source : layout.buttons) {
        if (source.logical != controls::confirmButton) {
            continue;
        }
        for (sf::Keyboard::Key key : source.keys) {
            pressed = pressed || keyPressed(key);
        }
        for (sf::Mouse::Button button : source.mouseButtons) {
            pressed = pressed || mousePressed(button);
        }
    }
    // A slot is looked up only after a press, and null stands for both no press and no room.
    InputSlot* place = pressed ? seatFor() : nullptr;
    if (place == nullptr) {
        return;
    }
    seat(*place, std::make_unique<KeyboardDevice>(layout));
    ++joined;
}

int InputManager::releaseLeavers() {
    int left = 0;
    for (InputSlot& place : slots_) {
        if (place.buttonPressed(controls::leaveButton)) {
            // Leaving through leave rather than vacate benches a pad, so bindPads does not put it
            // straight back.
            leave(place.index);
            ++left;
        }
    }
    return left;
}

void InputManager::reportUnmapped(const PadInfo& pad) {
    // insert reports true just for a new id. A pad plugged in again has a new id and is therefore
    // reported again.
    if (reported_.insert(pad.id).second) {
        std::cerr << "The gamepad \"" << pad.name
                  << "\" has no mapping; add a line for it to gamecontrollerdb.txt" << std::endl;
    }
}

InputSlot* InputManager::takeSlot() {
    bindPads();
    if (slotsHandedOut_ >= slotCount) {
        return nullptr;
    }
    // The slot is handed out whether or not a device sits in it. With two slots, the third call
    // returns null until rewindSlots or clearControllers sets the count back.
    return &slots_[static_cast<std::size_t>(slotsHandedOut_++)];
}

// Benches no pad, in contrast to leave, so the next bindPads may seat the same pads again.
void InputManager::clearControllers() {
    for (InputSlot& place : slots_) {
        vacate(place);
    }
    slotsHandedOut_ = 0;
}

bool InputManager::anyBound() const {
    for (const InputSlot& place : slots_) {
        if (place.device != nullptr) {
            return true;
        }
    }
    return false;
}

void InputManager::pollControllers() {
    // Has to come before the polls, which would otherwise read the pads' states from the frame
    // before.
    GamepadBackend::current().refresh();
    for (InputSlot& place : slots_) {
        if (place.device != nullptr) {
            place.device->poll();
        }
        place.capture();
    }
}

void InputManager::snapshotControllerButtons() {
    for (InputSlot& place : slots_) {
        if (place.device != nullptr) {
            place.device->snapshotButtons();
        }
        // A press acts in the frame it came in, never again in the next.
        place.record.pressed = 0;
    }
}

void InputManager::reset() {
    previousKeys.clear();
    currentKeys.clear();
    clearControllers();
    unmapped_.clear();
    // Forgetting the reported ids means that a pad without a mapping is named on the console once
    // more.
    reported_.clear();
    benched_.clear();
    padConfirmDown_.clear();
    mouseButtons_.clear();
    previousMouseButtons_.clear();
    keysPressed_.clear();
    buttonsPressed_.clear();
    pointer_ = {};
    pointerMoved_ = false;
}
