#pragma once

#include <cstdint>

// One device's logical buttons in this frame and the last one, so that a
// press is new in exactly one frame. Logical buttons are the small numbers
// of LogicalControls.hpp; any other number is never held.
class LogicalButtons {
public:
    void set(int button, bool down) {
        if (known(button)) {
            current_ = down ? current_ | bit(button) : current_ & ~bit(button);
        }
    }
    bool held(int button) const { return known(button) && (current_ & bit(button)) != 0; }
    void releaseAll() { current_ = 0; }
    // This frame's states become the previous ones.
    void snapshot() { previous_ = current_; }
    bool pressed(int button) const {
        return known(button) && (current_ & ~previous_ & bit(button)) != 0;
    }
    bool anyPressed() const { return (current_ & ~previous_) != 0; }

private:
    static bool known(int button) { return button >= 0 && button < 32; }
    static std::uint32_t bit(int button) { return std::uint32_t{1} << button; }

    std::uint32_t current_ = 0;
    std::uint32_t previous_ = 0;
};
