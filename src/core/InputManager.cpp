#include "core/InputManager.hpp"

InputManager& InputManager::instance() {
    static InputManager manager;
    return manager;
}

bool InputManager::keyPressed(int key) const {
    auto now = currentKeys.find(key);
    if (now == currentKeys.end() || !now->second) {
        return false;
    }
    auto before = previousKeys.find(key);
    return before == previousKeys.end() || !before->second;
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

void InputManager::reset() {
    previousKeys.clear();
    currentKeys.clear();
}
