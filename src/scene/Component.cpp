#include "scene/Component.hpp"

#include <typeindex>
#include <unordered_map>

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

const std::type_info& Component::canonicalType(const std::type_info& type) {
    // Equal type_infos (of one class, however many copies the libraries
    // hold) map to the first one seen.
    static std::unordered_map<std::type_index, const std::type_info*> canonical;
    return *canonical.try_emplace(std::type_index(type), &type).first->second;
}
