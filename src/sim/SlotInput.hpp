#pragma once

#include <array>
#include <cstdint>

namespace sim {

// What one slot's player gives the match in one frame: the logical sticks in
// whole steps of -100..100, the logical buttons held, and where a pointer aims
// in whole picture pixels. Presses are not part of it: the match sees a
// button pressed when it is held now and was not in the frame before, so an
// input repeated as a guess never presses twice.
struct SlotInput {
    static constexpr int axisCount = 4;

    std::array<std::int8_t, axisCount> axes{};
    std::uint16_t held = 0;
    bool aimsAtPoint = false;
    std::int16_t aimX = 0;
    std::int16_t aimY = 0;

    bool operator==(const SlotInput& other) const {
        return axes == other.axes && held == other.held && aimsAtPoint == other.aimsAtPoint &&
               aimX == other.aimX && aimY == other.aimY;
    }
    bool operator!=(const SlotInput& other) const { return !(*this == other); }
};

}  // namespace sim
