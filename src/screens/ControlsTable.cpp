/*
 * Builds a text table of actions against input devices, trims it to the panel's width and lays it
 * out as labels with notes below. columns() reads the input slots and pairs each heading with a
 * function that names a control; allRows() calls that function once per action, rows() drops
 * columns that do not fit, and addTo() places what is left. Nothing is cached between calls except
 * the fixed notes, so the widgets show the seating as it was when addTo() ran.
 */
#include "screens/ControlsTable.hpp"

#include <algorithm>
#include <functional>

#include "core/ControlNames.hpp"
#include "core/Controller.hpp"
#include "core/InputManager.hpp"
#include "core/KeyboardLayout.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"
#include "ui/TextLayout.hpp"

namespace {

// The picture's "Controls" panel below its heading, over its pad-only list
// and the two figures.
const sf::Vector2f panelAt(96.f, 280.f);
const sf::Vector2f panelSize(828.f, 660.f);
// The panel's own dark fill, so the cover does not show.
const sf::Color panelFill(13, 9, 19, 255);
constexpr float inset = 14.f;
constexpr float columnGap = 16.f;
// The picture is shown at 1280/1920 of its size on a 1280 x 800 display;
// there a capital letter of 26 (three quarters of the size) is 12 pixels
// tall. Columns that do not fit at it are left out instead.
constexpr unsigned int textSize = 26;
constexpr float rowSpacing = 1.45f;
constexpr float noteSpacing = 1.3f;

const sf::Color headingColour(255, 190, 90, 255);
const sf::Color actionColour(240, 230, 210, 255);
const sf::Color cellColour(200, 190, 170, 255);
const sf::Color noteColour(170, 160, 145, 255);

using Table = std::vector<std::vector<std::string>>;

struct Action {
    const char* name;
    Control control;
};

// The order here is the order on screen: entry n fills table row n + 1, below the heading row.
const Action actions[] = {
    {"walk", Control::Move},
    {"aim", Control::Aim},
    {"throw", Control::Throw},
    {"dash", Control::Dash},
    {"join, confirm", Control::Confirm},
    {"leave (menu)", Control::Leave},
    {"pause", Control::Pause},
};

// An empty list gives an empty cell; {"W", "Up"} gives "W, Up".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

// What a column of the device is headed with, as the other columns are.
std::string kindOf(const InputDevice& device) {
    // A pad is named by its family so that the result equals the heading of the general pad
    // columns; columns() compares the two to leave out a kind that is already seated.
    if (const auto* pad = dynamic_cast<const Controller*>(&device)) {
        return controlNames::familyName(pad->padFamily);
    }
    return device.name();
}

// The widest cell of each column, headings included, measured at the given text size. The result
// grows to the longest row, so rows of unequal length are allowed.
std::vector<float> columnWidths(const Table& table, unsigned int size) {
    std::vector<float> widths;
    for (const auto& row : table) {
        widths.resize(std::max(widths.size(), row.size()), 0.f);
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], ui::TextLayout::measure(row[column], size).x);
        }
    }
    return widths;
}

// Needs at least one width: n columns have n - 1 gaps, and the unsigned subtraction would wrap at
// zero. Tables from allRows() meet this, since their action column is always there.
float total(const std::vector<float>& widths) {
    float sum = 0.f;
    for (float width : widths) {
        sum += width;
    }
    return sum + columnGap * static_cast<float>(widths.size() - 1);
}

float tableWidth(const Table& table, unsigned int size) {
    return total(columnWidths(table, size));
}

}  // namespace

std::vector<std::vector<std::string>> ControlsTable::rows() {
    Table table = allRows();
    // The seated players' columns stay; the other kinds drop from the right
    // until the table fits.
    while (table[0].size() > 1 + seatedColumns() &&
           tableWidth(table, textSize) > panelSize.x - 2 * inset) {
        for (auto& row : table) {
            row.pop_back();
        }
    }
    return table;
}

std::size_t ControlsTable::seatedColumns() {
    std::size_t seated = 0;
    for (const Column& column : columns()) {
        seated += column.seated ? 1 : 0;
    }
    return seated;
}

std::vector<std::vector<std::string>> ControlsTable::allRows() {
    // Each row starts with its column 0 cell, the heading row with an empty one, and then gains
    // one cell per column. All rows thus stay equally long, which lets rows() pop the last cell of
    // each.
    Table table = {{""}};
    for (const Action& action : actions) {
        table.push_back({action.name});
    }
    for (const Column& column : columns()) {
        table[0].push_back(column.heading);
        for (std::size_t row = 0; row < std::size(actions); ++row) {
            table[row + 1].push_back(column.name(actions[row].control));
        }
    }
    return table;
}

std::vector<ControlsTable::Column> ControlsTable::columns() {
    std::vector<Column> all;
    std::vector<std::string> shown;
    const InputManager& input = InputManager::instance();
    for (int index = 0; index < InputManager::slotCount; ++index) {
        const InputSlot& slot = input.slot(index);
        if (!slot.ready() || slot.device->yieldsSlot()) {
            continue;
        }
        // The lambda below keeps this plain pointer, not a share in the device, so a column's
        // function may only be called while the device still exists. allRows() calls it at once
        // and then drops the columns.
        const InputDevice* device = slot.device.get();
        const std::string kind = kindOf(*device);
        // Stored without the "P1: " prefix, because the general headings it is compared with have
        // none.
        shown.push_back(kind);
        all.push_back(
            {"P" + std::to_string(index + 1) + ": " + kind, true,
             [device](Control control) { return controlNames::allOf(*device, control); }});
    }
    // This order also decides what is lost on a narrow panel: rows() cuts from the right, so the
    // arrow-keys layout goes first and the Xbox pad last.
    for (PadFamily family : {PadFamily::Xbox, PadFamily::PlayStation, PadFamily::Nintendo}) {
        all.push_back({controlNames::familyName(family), false,
                       [family](Control control) { return controlNames::onPad(family, control); }});
    }
    for (const KeyboardLayout* layout :
         {&KeyboardLayout::withMouse(), &KeyboardLayout::arrowKeys()}) {
        all.push_back({layout->name, false, [layout](Control control) {
                           return joined(controlNames::onKeyboard(*layout, control));
                       }});
    }
    std::vector<Column> kept;
    for (const Column& column : all) {
        // Seated columns are kept even when two share a kind: with two Xbox pads seated, P1 and P2
        // each have a column and the general Xbox one is left out. A kept general heading joins
        // the list too, so no general heading appears twice.
        if (column.seated || std::find(shown.begin(), shown.end(), column.heading) == shown.end()) {
            kept.push_back(column);
            if (!column.seated) {
                shown.push_back(column.heading);
            }
        }
    }
    return kept;
}

const std::vector<std::string>& ControlsTable::notes() {
    // Broken by hand: at the readable size a line holds about fifty letters.
    static const std::vector<std::string> lines = {
        "The second keyboard player aims with I J K L",
        "or keypad 8 4 2 6 (7 9 1 3 slant). Its keys lie",
        "away from W A S D, with the right-hand Ctrl and",
        "Shift, so common keyboards report both players'",
        "keys held at once.",
        "In a match Escape, P or a pad's Start pauses;",
        "Escape again asks to quit.",
        "Keys, volumes and the match length: \"Settings\"",
        "in the menu; \"Reset to defaults\" restores them.",
    };
    return lines;
}

void ControlsTable::addTo(ui::Gui& gui) {
    auto panel = ui::TextBox::create();
    panel->setSize(panelSize.x, panelSize.y);
    panel->setPosition(panelAt);
    panel->setBackgroundColor(panelFill);
    panel->setBorderColor(panelFill);
    gui.add(panel, "controlsPanel");

    const Table table = rows();
    const std::vector<float> widths = columnWidths(table, textSize);
    // Rows advance by 26 * 1.45 = 37.7 and notes by 26 * 1.3 = 33.8. The inset, eight rows, the
    // quarter-row gap and nine notes take 14 + 301.6 + 9.4 + 304.2, about 629 of the panel's 660,
    // so one more action or note line would run past it.
    const float rowHeight = static_cast<float>(textSize) * rowSpacing;
    float y = panelAt.y + inset;
    for (std::size_t row = 0; row < table.size(); ++row) {
        float x = panelAt.x + inset;
        for (std::size_t column = 0; column < table[row].size(); ++column) {
            auto cell = ui::Label::create(table[row][column]);
            cell->setTextSize(textSize);
            cell->setTextColor(row == 0 ? headingColour : column == 0 ? actionColour : cellColour);
            cell->setPosition(x, y);
            // Row and column are joined without a separator, as in "controls12" for row 1, column
            // 2. Rows run from 0 to 7, so the first digit is the row and names cannot clash.
            gui.add(cell, "controls" + std::to_string(row) + std::to_string(column));
            x += widths[column] + columnGap;
        }
        y += rowHeight;
    }
    y += rowHeight * 0.25f;
    for (std::size_t line = 0; line < notes().size(); ++line) {
        auto note = ui::Label::create(notes()[line]);
        note->setTextSize(textSize);
        note->setTextColor(noteColour);
        note->setPosition(panelAt.x + inset, y);
        gui.add(note, "controlsNote" + std::to_string(line));
        y += static_cast<float>(textSize) * noteSpacing;
    }
}
