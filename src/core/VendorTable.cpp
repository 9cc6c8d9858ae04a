#include "core/VendorTable.hpp"

namespace {

using Axis = sf::Joystick::Axis;

constexpr unsigned int microsoft = 1118;
constexpr unsigned int sony = 1356;

// On Windows an Xbox pad's two triggers share axis Z: the left one pushes it
// up, the right one down.
const std::vector<VendorTable> windowsTables = {
    {microsoft,
     {{0, 3}, {1, 0}, {2, 1}, {3, 2}, {6, -1}, {7, -1}},
     {{0, Axis::V}, {1, Axis::U}, {2, Axis::Y}, {3, Axis::X}},
     {{7, Axis::Z, true, 0.1f}, {6, Axis::Z, false, 0.f}}},
    {sony,
     {{0, 3}, {1, 1}, {2, 2}, {3, 0}, {6, 7}, {7, 6}},
     {{0, Axis::R}, {1, Axis::Z}, {2, Axis::Y}, {3, Axis::X}},
     {}},
};

// Linux triggers rest at -100 and reach +100 fully pressed; past the middle
// of their travel counts as down, so an axis the driver does not report
// (read as 0) never holds a trigger down.
constexpr float triggerThreshold = 0.f;

const std::vector<VendorTable> linuxTables = {
    // xpad: A 0, B 1, X 2, Y 3; left trigger on Z, right trigger on R.
    {microsoft,
     {{0, 3}, {1, 0}, {2, 1}, {3, 2}, {6, -1}, {7, -1}},
     {{0, Axis::V}, {1, Axis::U}, {2, Axis::Y}, {3, Axis::X}},
     {{7, Axis::Z, true, triggerThreshold}, {6, Axis::R, true, triggerThreshold}}},
    // hid-sony and hid-playstation: Cross 0, Circle 1, Triangle 2, Square 3,
    // L2 6, R2 7; right stick on U and V.
    {sony,
     {{0, 2}, {1, 0}, {2, 1}, {3, 3}, {6, 7}, {7, 6}},
     {{0, Axis::V}, {1, Axis::U}, {2, Axis::Y}, {3, Axis::X}},
     {}},
};

}  // namespace

GamepadPlatform buildPlatform() {
#ifdef _WIN32
    return GamepadPlatform::Windows;
#else
    return GamepadPlatform::Linux;
#endif
}

const VendorTable* findVendorTable(GamepadPlatform platform, unsigned int vendorId) {
    const auto& tables = platform == GamepadPlatform::Windows ? windowsTables : linuxTables;
    for (const VendorTable& table : tables) {
        if (table.vendorId == vendorId) {
            return &table;
        }
    }
    return nullptr;
}
