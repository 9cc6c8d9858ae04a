#pragma once

#include <string>
#include <vector>

#include "screens/QuitQuestion.hpp"
#include "screens/ShadedMenu.hpp"
#include "ui/Gui.hpp"

// The match's pause menu over the darkened scene: "Resume", "Rematch",
// "Back to menu", "Settings" and "Quit game", worked as the main menu is. P, a
// seated pad's Start (Options, Plus) or its east button, and Backspace choose
// "Resume" too.
class PauseMenu {
public:
    enum class Choice { none, resume, rematch, menu, settings, quit };

    // Adds its widgets to the gui, hidden; added last, they cover the rest.
    // Over a match played over the network, which goes on meanwhile: titled
    // "The match goes on", with "Resume", "Leave match" (menu) and "Quit game" alone.
    void build(ui::Gui& gui, bool online = false);
    // Shows it with "Resume" highlighted.
    void open();
    // Shows it again as it was left (back from the settings).
    void reopen();
    void close();
    bool isOpen() const { return open_; }
    // Reads this frame's input while open; the choice made in this frame.
    Choice update(float seconds);
    // Escape went down while open: asks "Quit Vesperkin?", or stays when it asks.
    void takeEscape();
    const QuitQuestion& quitQuestion() const { return quitQuestion_; }
    // Drops the widgets (the gui keeps its own until it is emptied).
    void clear();

    const ChoiceMenu& choices() const { return menu_.choices(); }
    // How the seated players play on, by their devices' names: "P1
    // Options/Circle or P2 P plays on; Escape again asks to quit".
    static std::string hintText();

private:
    ShadedMenu menu_;
    QuitQuestion quitQuestion_;
    // What each entry shown chooses, top to bottom.
    std::vector<Choice> shown_;
    bool open_ = false;
};
