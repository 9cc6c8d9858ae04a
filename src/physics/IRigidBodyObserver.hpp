#pragma once

class Collider;

// A component told about every overlap its object's body takes part in.
class IRigidBodyObserver {
public:
    virtual ~IRigidBodyObserver() = default;

    // Called once per physics step and overlap; `other` is the other object's collider.
    virtual void onCollision(Collider& other) = 0;
    // True when onCollision, with all it calls, never registers, removes,
    // moves or reshapes a collider: detection then need not look for such
    // changes after it. Debug builds look anyway and stop at a change.
    virtual bool keepsColliders() const { return false; }
};
