#pragma once

#include <string>

#include "screens/ShadedMenu.hpp"
#include "ui/Gui.hpp"

// "Quit Vesperkin?" on a dark panel over the darkened screen, with "Quit" (highlighted) and
// "Stay", worked as the main menu is: Enter, Space or a seated player's
// confirm (a pad's A) quits, Escape, Backspace or a seated pad's B stays.
// A stray Escape no longer ends a run at once, and quitting is still two
// presses away.
class QuitQuestion {
public:
    enum class Answer { none, quit, stay };

    // Adds its widgets to the gui, hidden; added last, they cover the rest.
    void build(ui::Gui& gui);
    void open();
    void close();
    bool isOpen() const { return open_; }
    // Reads this frame's input while open; the answer given in it, after
    // which the question is closed.
    Answer update(float seconds);
    // Escape went down while open: the player stays.
    void takeEscape() { close(); }
    // Drops the widgets (the gui keeps its own until it is emptied).
    void clear();

    const ChoiceMenu& choices() const { return menu_.choices(); }
    // "Enter or A quits; Escape or B stays", by the seated pads' names.
    static std::string hintText();

private:
    ShadedMenu menu_;
    bool open_ = false;
};
