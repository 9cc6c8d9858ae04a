#include "scene/GameObject.hpp"

int GameObject::nextId = 0;

GameObject::GameObject(std::string objectName) : id(nextId++), name(std::move(objectName)) {}

GameObject::~GameObject() {
    // Enabled components leave their registries (the draw layers) before
    // anything is deleted, so no registry ever holds a dead component.
    for (auto& component : components) {
        if (component->enabled) {
            component->onDisable();
        }
    }
    children.clear();
    newComponents.clear();
    for (auto& component : components) {
        component.reset();
    }
}

void GameObject::queueComponent(std::unique_ptr<Component> component) {
    component->attach(*this);
    newComponents.push_back(std::move(component));
}

void GameObject::setActive(bool value) {
    if (value == active) {
        return;
    }
    active = value;
    for (std::size_t i = 0; i < components.size(); ++i) {
        components[i]->setEnabled(value);
    }
}

void GameObject::joinNewComponents() {
    if (newComponents.empty()) {
        return;
    }
    // Components queued while the joiners run their callbacks wait in a fresh
    // queue for the next update, so none is lost or released early.
    std::vector<std::unique_ptr<Component>> joining;
    joining.swap(newComponents);
    std::vector<Component*> joined;
    joined.reserve(joining.size());
    for (auto& component : joining) {
        joined.push_back(component.get());
        componentKinds_ |= kindBit(component->exactType());
        components.push_back(std::move(component));
    }
    for (Component* component : joined) {
        if (component->enabled) {
            component->onEnable();
        }
    }
    for (Component* component : joined) {
        component->init();
    }
    for (Component* component : joined) {
        component->start();
    }
}

void GameObject::update(sf::Time dt) {
    if (!newComponents.empty()) {
        joinNewComponents();
    }
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (components[i]->enabled) {
            components[i]->update(dt);
        }
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->update(dt);
    }
}

sf::Transform GameObject::drawnTransform(float blend) const {
    if (!positionRemembered_ || blend >= 1.f) {
        return getTransform();
    }
    sf::Transformable drawn(*this);
    drawn.setPosition(previousPosition_ + (getPosition() - previousPosition_) * blend);
    return drawn.getTransform();
}
