#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "core/Controller.hpp"

// Keyboard state fed by window events, kept for this frame and the last one
// so that code can ask whether a key went down in this frame; and the bound
// gamepads, in the order players asked for them.
class InputManager {
public:
    static InputManager& instance();

    // True in the one frame in which the key went down.
    bool keyPressed(int key) const;
    void onKeyPressed(int key);
    // A key that was never pressed is not added.
    void onKeyReleased(int key);
    void snapshotKeys();

    // Binds the next joystick (its id is the number already bound). Null,
    // binding nothing, when it is not connected or of an unknown vendor.
    Controller* addController();
    void clearControllers();
    void pollControllers();
    void snapshotControllerButtons();

    void reset();

    std::map<int, bool> previousKeys;
    std::map<int, bool> currentKeys;
    // Position in the list == joystick id.
    std::vector<std::unique_ptr<Controller>> controllers;

private:
    InputManager() = default;
    void reportUnknownVendor(unsigned int joystick, unsigned int vendor);

    // (joystick, vendor) pairs already reported, so the menu's binding every
    // frame does not flood the console.
    std::set<std::pair<unsigned int, unsigned int>> reportedVendors_;
};
