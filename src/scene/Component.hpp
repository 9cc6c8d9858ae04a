#pragma once

#include <SFML/System/Time.hpp>
#include <typeinfo>

class GameObject;

// A piece of behaviour owned by a GameObject. The object calls the virtual
// slots in a fixed order: attach when added, then onEnable, init and start
// when it joins, update every frame while enabled, onDisable when turned off
// or destroyed.
class Component {
public:
    virtual ~Component() = default;

    // Overrides first store the owner (call this), then may add siblings.
    virtual void attach(GameObject& owner);
    virtual void init() {}
    virtual void start() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void update(sf::Time dt) { (void)dt; }
    // The object was destroyed in play and is about to be deleted; not
    // called when a scene is cleared, so tearing a match down changes nothing in it.
    virtual void onDestroyed() {}

    void setEnabled(bool value);

    // The component's own class as one address per class, so that finding a
    // component by class compares addresses, not the classes' names.
    const std::type_info* exactType() const {
        if (exactType_.type == nullptr) {
            exactType_.type = &canonicalType(typeid(*this));
        }
        return exactType_.type;
    }
    // The one type_info the scene uses for the class `type` names.
    static const std::type_info& canonicalType(const std::type_info& type);

    GameObject* gameObject = nullptr;
    bool enabled = true;

private:
    // Taken on first use, when the component is whole; a copy takes its own.
    struct TypeCache {
        TypeCache() = default;
        TypeCache(const TypeCache&) {}
        TypeCache& operator=(const TypeCache&) { return *this; }
        const std::type_info* type = nullptr;
    };
    mutable TypeCache exactType_;
};
