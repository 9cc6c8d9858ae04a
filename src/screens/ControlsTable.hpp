#pragma once

#include <string>
#include <vector>

#include "ui/Gui.hpp"

// The info screen's table of controls for every kind of player (a pad, the
// keyboard and mouse, the second keyboard player), laid over the picture's
// own pad-only list, with notes on the second keyboard player's keys.
class ControlsTable {
public:
    // Row 0 is the heading; column 0 the action.
    static const std::vector<std::vector<std::string>>& rows();
    static const std::vector<std::string>& notes();

    // Adds the table's widgets to the GUI ("controlsPanel", "controls" +
    // row and column, "controlsNote" + line).
    static void addTo(ui::Gui& gui);
};
