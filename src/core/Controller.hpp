#pragma once

#include <SFML/Window/Joystick.hpp>
#include <map>
#include <vector>

#include "core/VendorTable.hpp"

// One bound gamepad: the game's logical buttons and axes translated to the
// physical ones of its family, with this frame's and the last frame's
// button states for edge queries.
class Controller {
public:
    Controller(unsigned int joystickId, const VendorTable& table);

    // Reads this frame's logical buttons. A pad that went away reports its
    // buttons up and its axes at 0, which is no trigger on either system.
    void poll();
    // This frame's buttons become the previous ones.
    void snapshotButtons();
    // True in the one frame in which the logical button went down.
    bool buttonPressed(int button) const;
    // Position of a logical axis in [-100, 100]; 0 for an axis the table lacks.
    float axisPosition(int axis) const;

    std::map<int, int> buttonMap;
    std::map<int, sf::Joystick::Axis> axisMap;
    unsigned int vendorId;
    unsigned int joystickId;
    std::map<int, bool> buttons;
    std::map<int, bool> previousButtons;
    std::vector<AxisButton> axisButtons;

private:
    bool isDown(int button, int physical) const;
};
