#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/ControlNames.hpp"
#include "ui/Gui.hpp"

// The info screen's table of controls: first a column for each seated
// player's device in its own names, then the kinds of device nobody holds
// (Xbox, PlayStation and Switch pads, the keyboard and mouse, the second
// keyboard player) as far as they fit; laid over the picture's own pad-only
// list, with notes on the second keyboard player's keys.
class ControlsTable {
public:
    struct Column {
        std::string heading;
        // Of a seated player's device.
        bool seated;
        std::function<std::string(Control)> name;
    };

    // Row 0 is the heading; column 0 the action.
    static std::vector<std::vector<std::string>> rows();
    // Every column, the seated players' first; those of a kind already seated are left out.
    static std::vector<Column> columns();
    static const std::vector<std::string>& notes();

    // Adds the table's widgets to the GUI ("controlsPanel", "controls" +
    // row and column, "controlsNote" + line).
    static void addTo(ui::Gui& gui);

private:
    static std::size_t seatedColumns();
    static std::vector<std::vector<std::string>> allRows();
};
