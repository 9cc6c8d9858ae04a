#pragma once

#include <algorithm>
#include <map>

#include "core/PressEdge.hpp"

// One device's logical buttons in this frame and the last one, so that a
// press is new in exactly one frame.
class LogicalButtons {
public:
    void set(int button, bool down) { current_[button] = down; }
    bool held(int button) const {
        auto found = current_.find(button);
        return found != current_.end() && found->second;
    }
    void releaseAll() {
        for (auto& entry : current_) {
            entry.second = false;
        }
    }
    // This frame's states become the previous ones.
    void snapshot() { previous_ = current_; }
    bool pressed(int button) const { return wentDown(current_, previous_, button); }
    bool anyPressed() const {
        return std::any_of(current_.begin(), current_.end(),
                           [this](const auto& entry) { return pressed(entry.first); });
    }

private:
    std::map<int, bool> current_;
    std::map<int, bool> previous_;
};
