#pragma once

#include <SFML/Graphics/Transformable.hpp>
#include <SFML/System/Time.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "scene/Component.hpp"

// A named transform that owns components and child objects.
class GameObject : public sf::Transformable {
public:
    explicit GameObject(std::string name);
    ~GameObject() override;

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    // Attaches the component and queues it; it joins at the object's next update.
    template <class T>
    T* addComponent(std::unique_ptr<T> component) {
        T* raw = component.get();
        queueComponent(std::move(component));
        return raw;
    }

    // The first live component whose dynamic type is exactly T (not a subclass).
    template <class T>
    T* getComponent() const {
        static const std::type_info* const wanted = &Component::canonicalType(typeid(T));
        // Most lookups ask for a class the object lacks: its bit says so at once.
        if ((componentKinds_ & kindBit(wanted)) == 0) {
            return nullptr;
        }
        for (const auto& component : components) {
            if (component->exactType() == wanted) {
                return static_cast<T*>(component.get());
            }
        }
        return nullptr;
    }

    // Where the object stood at the start of the present simulation frame.
    void rememberPosition() {
        previousPosition_ = getPosition();
        positionRemembered_ = true;
    }
    // The transform drawn blend of the way from where the object stood at
    // the start of the simulation frame to where it stands now (1: now).
    sf::Transform drawnTransform(float blend) const;

    void setActive(bool value);
    void destroy() { toDestroy = true; }
    void update(sf::Time dt);

    // The next object's id; the match starts it at 0 for its own objects.
    static int nextId;

    int id;
    std::string name;
    std::vector<std::unique_ptr<Component>> components;
    std::vector<std::unique_ptr<Component>> newComponents;
    std::vector<std::unique_ptr<GameObject>> children;
    bool active = true;
    bool toDestroy = false;

private:
    // One of 64 bits per class; classes that share a bit only cost a search.
    static std::uint64_t kindBit(const std::type_info* type) {
        return std::uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(type) >> 4) & 63);
    }

    void queueComponent(std::unique_ptr<Component> component);
    void joinNewComponents();

    sf::Vector2f previousPosition_;
    bool positionRemembered_ = false;
    // The bits of the classes that joined `components`.
    std::uint64_t componentKinds_ = 0;
};
