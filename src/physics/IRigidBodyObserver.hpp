#pragma once

class Collider;

// A component told about every overlap its object's body takes part in.
class IRigidBodyObserver {
public:
    virtual ~IRigidBodyObserver() = default;

    // Called once per physics step and overlap; `other` is the other object's collider.
    virtual void onCollision(Collider& other) = 0;
};
