#include "core/InputManager.hpp"

#include <iostream>

#include "core/GamepadBackend.hpp"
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

Controller* InputManager::addController() {
    const auto id = static_cast<unsigned int>(controllers.size());
    const GamepadBackend& pads = GamepadBackend::current();
    if (!pads.isConnected(id)) {
        return nullptr;
    }
    const unsigned int vendor = pads.vendorId(id);
    const VendorTable* table = findVendorTable(buildPlatform(), vendor);
    if (table == nullptr) {
        reportUnknownVendor(id, vendor);
        return nullptr;
    }
    controllers.push_back(std::make_unique<Controller>(id, *table));
    return controllers.back().get();
}

void InputManager::reportUnknownVendor(unsigned int joystick, unsigned int vendor) {
    if (reportedVendors_.insert({joystick, vendor}).second) {
        std::cerr << "vendor id not found: " << vendor << std::endl;
    }
}

void InputManager::clearControllers() {
    controllers.clear();
}

void InputManager::pollControllers() {
    for (auto& controller : controllers) {
        controller->poll();
    }
}

void InputManager::snapshotControllerButtons() {
    for (auto& controller : controllers) {
        controller->snapshotButtons();
    }
}

void InputManager::reset() {
    previousKeys.clear();
    currentKeys.clear();
    controllers.clear();
    reportedVendors_.clear();
}
