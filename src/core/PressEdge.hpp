#pragma once

#include <map>

// True when the key or button is down now and was not down in the previous
// frame; absent entries count as up.
inline bool wentDown(const std::map<int, bool>& current, const std::map<int, bool>& previous,
                     int key) {
    auto now = current.find(key);
    if (now == current.end() || !now->second) {
        return false;
    }
    auto before = previous.find(key);
    return before == previous.end() || !before->second;
}
