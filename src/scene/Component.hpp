#pragma once

#include <SFML/System/Time.hpp>

class GameObject;

// A piece of behaviour owned by a GameObject. The object calls the virtual
// slots in a fixed order: attach when added, then onEnable, init and start
// when it joins, update every frame while enabled, fixedUpdate at every
// physics step whatever its state, onDisable when turned off or destroyed.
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
    virtual void fixedUpdate(sf::Time step) { (void)step; }

    void setEnabled(bool value);

    GameObject* gameObject = nullptr;
    bool enabled = true;
};
