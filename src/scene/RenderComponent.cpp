#include "scene/RenderComponent.hpp"

#include "scene/RenderManager.hpp"

void RenderComponent::onEnable() {
    if (enteredLayer_ >= 0) {
        return;
    }
    enteredLayer_ = RenderManager::instance().add(this, layer);
}

void RenderComponent::onDisable() {
    if (enteredLayer_ < 0) {
        return;
    }
    RenderManager::instance().remove(this, enteredLayer_);
    enteredLayer_ = -1;
}
