#include "scene/RenderComponent.hpp"

#include "scene/RenderManager.hpp"

RenderComponent::~RenderComponent() {
    // Normally the owner has already taken it out; this catches a component
    // deleted while still in a layer, so no layer keeps a dead pointer.
    leaveLayer();
}

void RenderComponent::onEnable() {
    if (enteredLayer_ >= 0) {
        return;
    }
    enteredLayer_ = RenderManager::instance().add(this, layer);
}

void RenderComponent::onDisable() {
    leaveLayer();
}

void RenderComponent::leaveLayer() {
    if (enteredLayer_ < 0) {
        return;
    }
    RenderManager::instance().remove(this, enteredLayer_);
    enteredLayer_ = -1;
}
