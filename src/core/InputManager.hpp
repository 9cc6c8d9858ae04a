#pragma once

#include <map>

// Keyboard state fed by window events, kept for this frame and the last one
// so that code can ask whether a key went down in this frame.
class InputManager {
public:
    static InputManager& instance();

    // True in the one frame in which the key went down.
    bool keyPressed(int key) const;
    void onKeyPressed(int key);
    // A key that was never pressed is not added.
    void onKeyReleased(int key);
    void snapshotKeys();
    void reset();

    std::map<int, bool> previousKeys;
    std::map<int, bool> currentKeys;

private:
    InputManager() = default;
};
