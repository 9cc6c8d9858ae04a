#include "core/InputManager.hpp"

#include <iostream>

#include "core/Controller.hpp"
#include "core/PressEdge.hpp"

InputManager& InputManager::instance() {
    static InputManager manager;
    return manager;
}

bool InputManager::keyPressed(int key) const {
    return wentDown(currentKeys, previousKeys, key);
}

void InputManager::onKeyPressed(int key) {
    currentKeys[key] = true;
}

void InputManager::onKeyReleased(int key) {
    auto found = currentKeys.find(key);
    if (found != currentKeys.end()) {
        found->second = false;
    }
}

void InputManager::snapshotKeys() {
    for (const auto& [key, down] : currentKeys) {
        previousKeys[key] = down;
    }
}

void InputManager::bindPads() {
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
        if (holds(pad.id)) {
            continue;
        }
        for (InputSlot& place : slots_) {
            if (place.device == nullptr) {
                place.device = std::make_unique<Controller>(pad);
                break;
            }
        }
    }
}

bool InputManager::holds(PadId pad) const {
    for (const InputSlot& place : slots_) {
        const auto* controller = dynamic_cast<const Controller*>(place.device.get());
        if (controller != nullptr && controller->padId == pad) {
            return true;
        }
    }
    return false;
}

void InputManager::reportUnmapped(const PadInfo& pad) {
    if (reported_.insert(pad.id).second) {
        std::cerr << "The gamepad \"" << pad.name
                  << "\" has no mapping; add a line for it to gamecontrollerdb.txt" << std::endl;
    }
}

int InputManager::join(std::unique_ptr<InputDevice> device) {
    for (InputSlot& place : slots_) {
        if (place.device == nullptr) {
            device->poll();
            device->snapshotButtons();
            place.device = std::move(device);
            return place.index;
        }
    }
    return -1;
}

void InputManager::leave(int slot) {
    this->slot(slot).device.reset();
}

InputSlot* InputManager::takeSlot() {
    bindPads();
    if (slotsHandedOut_ >= slotCount) {
        return nullptr;
    }
    return &slots_[static_cast<std::size_t>(slotsHandedOut_++)];
}

void InputManager::clearControllers() {
    for (InputSlot& place : slots_) {
        place.device.reset();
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
    GamepadBackend::current().refresh();
    for (InputSlot& place : slots_) {
        if (place.device != nullptr) {
            place.device->poll();
        }
    }
}

void InputManager::snapshotControllerButtons() {
    for (InputSlot& place : slots_) {
        if (place.device != nullptr) {
            place.device->snapshotButtons();
        }
    }
}

void InputManager::reset() {
    previousKeys.clear();
    currentKeys.clear();
    clearControllers();
    unmapped_.clear();
    reported_.clear();
}
