#include "screens/ControlsTable.hpp"

#include <algorithm>
#include <functional>

#include "ui/Label.hpp"
#include "ui/TextBox.hpp"
#include "ui/TextLayout.hpp"

namespace {

// The picture's "Controls" panel, between its heading and the two figures.
const sf::Vector2f panelAt(96.f, 280.f);
const sf::Vector2f panelSize(828.f, 466.f);
// The panel's own dark fill, so the cover does not show.
const sf::Color panelFill(13, 9, 19, 255);
constexpr float inset = 14.f;
constexpr float columnGap = 16.f;
// The largest text that fits; smaller only if a line would not, but never
// below what a small display still shows readably.
constexpr unsigned int largestText = 24;
constexpr unsigned int largestNoteText = 22;
constexpr unsigned int smallestText = 18;
constexpr float rowSpacing = 1.9f;
constexpr float noteSpacing = 1.4f;

const sf::Color headingColour(255, 190, 90, 255);
const sf::Color actionColour(240, 230, 210, 255);
const sf::Color cellColour(200, 190, 170, 255);
const sf::Color noteColour(170, 160, 145, 255);

std::vector<float> columnWidths(unsigned int textSize) {
    std::vector<float> widths;
    for (const auto& row : ControlsTable::rows()) {
        widths.resize(std::max(widths.size(), row.size()), 0.f);
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] =
                std::max(widths[column], ui::TextLayout::measure(row[column], textSize).x);
        }
    }
    return widths;
}

float total(const std::vector<float>& widths) {
    float sum = 0.f;
    for (float width : widths) {
        sum += width;
    }
    return sum + columnGap * static_cast<float>(widths.size() - 1);
}

float widestNote(unsigned int textSize) {
    float widest = 0.f;
    for (const std::string& note : ControlsTable::notes()) {
        widest = std::max(widest, ui::TextLayout::measure(note, textSize).x);
    }
    return widest;
}

// From largest down, the first size at which widthAt fits the panel.
unsigned int fittingTextSize(unsigned int largest,
                             const std::function<float(unsigned int)>& widthAt) {
    unsigned int size = largest;
    while (size > smallestText && widthAt(size) > panelSize.x - 2 * inset) {
        --size;
    }
    return size;
}

}  // namespace

const std::vector<std::vector<std::string>>& ControlsTable::rows() {
    static const std::vector<std::vector<std::string>> table = {
        {"", "Gamepad", "Keyboard and mouse", "Second keyboard"},
        {"walk", "left stick", "W A S D", "arrow keys"},
        {"aim", "right stick", "mouse, arrow keys", "I J K L, keypad"},
        {"throw", "RT / R2", "left button", "Right Ctrl, keypad 0"},
        {"dash", "LT / L2", "right button, Left Shift", "Right Shift, keypad +"},
        {"join, confirm", "A / Cross", "Enter, Space, click", "Right Ctrl, keypad 0"},
        {"leave (menu)", "Back", "Backspace", "Delete"},
    };
    return table;
}

const std::vector<std::string>& ControlsTable::notes() {
    static const std::vector<std::string> lines = {
        "The second keyboard player aims with I J K L or keypad 8 4 2 6 (7 9 1 3 slant).",
        "Its keys lie away from W A S D, and Ctrl and Shift are the right-hand ones,",
        "so common keyboards report both players' keys held at once.",
        "Escape quits the game. Keys, volumes and more: \"Settings\" in the menu,",
        "kept in ~/.config/vesperkin/settings.toml; \"Reset to defaults\" restores them.",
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

    const unsigned int textSize =
        fittingTextSize(largestText, [](unsigned int size) { return total(columnWidths(size)); });
    const std::vector<float> widths = columnWidths(textSize);
    const float rowHeight = static_cast<float>(textSize) * rowSpacing;
    float y = panelAt.y + inset;
    for (std::size_t row = 0; row < rows().size(); ++row) {
        float x = panelAt.x + inset;
        for (std::size_t column = 0; column < rows()[row].size(); ++column) {
            auto cell = ui::Label::create(rows()[row][column]);
            cell->setTextSize(textSize);
            cell->setTextColor(row == 0 ? headingColour : column == 0 ? actionColour : cellColour);
            cell->setPosition(x, y);
            gui.add(cell, "controls" + std::to_string(row) + std::to_string(column));
            x += widths[column] + columnGap;
        }
        y += rowHeight;
    }
    y += rowHeight * 0.25f;
    const unsigned int noteTextSize = fittingTextSize(largestNoteText, widestNote);
    for (std::size_t line = 0; line < notes().size(); ++line) {
        auto note = ui::Label::create(notes()[line]);
        note->setTextSize(noteTextSize);
        note->setTextColor(noteColour);
        note->setPosition(panelAt.x + inset, y);
        gui.add(note, "controlsNote" + std::to_string(line));
        y += static_cast<float>(noteTextSize) * noteSpacing;
    }
}
