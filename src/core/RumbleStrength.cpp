/*
 * Keeps one percentage for the whole program, starting at 100 and clamped when it is set.
 */
#include "core/RumbleStrength.hpp"

#include <algorithm>

namespace {

int& strength() {
    static int percent = 100;
    return percent;
}

}  // namespace

namespace rumbleStrength {

int get() {
    return strength();
}

void set(int percent) {
    strength() = std::clamp(percent, 0, 100);
}

}  // namespace rumbleStrength
