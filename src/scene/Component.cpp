#include "scene/Component.hpp"

void Component::attach(GameObject& owner) {
    gameObject = &owner;
}

void Component::setEnabled(bool value) {
    if (value == enabled) {
        return;
    }
    enabled = value;
    if (enabled) {
        onEnable();
    } else {
        onDisable();
    }
}
