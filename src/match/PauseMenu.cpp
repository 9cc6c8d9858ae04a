/*
 * Turns input into one PauseMenu::Choice per frame. build() comes first: it fills the entries and
 * leaves the menu closed, and open() or reopen() then lets update() read input. While the quit
 * question is open it takes Escape and the frame's input ahead of the menu. Choices are only
 * reported; closing the menu and acting on them is left to the caller.
 */
#include "match/PauseMenu.hpp"

#include <SFML/Window/Keyboard.hpp>

#include "core/ControlNames.hpp"
#include "core/LogicalControls.hpp"
#include "screens/ConfirmPress.hpp"
#include "screens/SeatCaption.hpp"

namespace {

const ShadedMenu::Layout layout = {sf::Color(0, 0, 0, 160), 80, 250.f, 50, 420.f, 75.f, 30, 812.f};

struct Entry {
    PauseMenu::Choice choice;
    const char* text;
};
const std::vector<Entry> entries = {{PauseMenu::Choice::resume, "Resume"},
                                    {PauseMenu::Choice::rematch, "Rematch"},
                                    {PauseMenu::Choice::menu, "Back to menu"},
                                    {PauseMenu::Choice::settings, "Settings"},
                                    {PauseMenu::Choice::quit, "Quit game"}};
// Nobody here can stop or restart a match the other player plays too.
const std::vector<Entry> onlineEntries = {{PauseMenu::Choice::resume, "Resume"},
                                          {PauseMenu::Choice::menu, "Leave match"},
                                          {PauseMenu::Choice::quit, "Quit game"}};

}  // namespace

std::string PauseMenu::hintText() {
    // With no way to name from the seated players, the hint falls back to the P key.
    const std::string ways = seatedWays({Control::Pause, Control::Cancel});
    return (ways.empty() ? controlNames::onKey(sf::Keyboard::P) : ways) + " plays on; " +
           controlNames::onKey(sf::Keyboard::Escape) + " again asks to quit";
}

void PauseMenu::build(ui::Gui& gui, bool online) {
    std::vector<std::string> texts;
    // Emptied so that a second build does not append. shown_ and texts must stay in the same
    // order, as update() looks up the chosen index: index 1 is rematch offline but menu online.
    shown_.clear();
    for (const Entry& entry : online ? onlineEntries : entries) {
        texts.emplace_back(entry.text);
        shown_.push_back(entry.choice);
    }
    // Over the network nothing holds the match: it plays on behind the menu.
    menu_.build(gui, "pause", online ? "The match goes on" : "Paused", texts, hintText(), layout);
    quitQuestion_.build(gui);
    // Last, because it hides the widgets just built.
    close();
}

void PauseMenu::open() {
    open_ = true;
    // A pad plugged in since the match began may be of another maker.
    menu_.show(hintText(), 0);
}

// Unlike open(), this neither renews the hint nor moves the highlight.
void PauseMenu::reopen() {
    open_ = true;
    menu_.setVisible(true);
}

void PauseMenu::close() {
    open_ = false;
    quitQuestion_.close();
    menu_.setVisible(false);
}

void PauseMenu::takeEscape() {
    // The question is asked first, since the menu stays open beneath it; a closed menu ignores
    // Escape.
    if (quitQuestion_.isOpen()) {
        quitQuestion_.takeEscape();
    } else if (open_) {
        quitQuestion_.open();
    }
}

PauseMenu::Choice PauseMenu::update(float seconds) {
    if (!open_) {
        return Choice::none;
    }
    // Returns before the menu's own input is read, so no key meant for the question also picks an
    // entry. Any answer but quit gives none.
    if (quitQuestion_.isOpen()) {
        return quitQuestion_.update(seconds) == QuitQuestion::Answer::quit ? Choice::quit
                                                                           : Choice::none;
    }
    // Tested before the entries, so these buttons resume whichever entry is highlighted.
    if (pressedInFrame({sf::Keyboard::P, sf::Keyboard::BackSpace},
                       {controls::pauseButton, controls::unusedEastButton})) {
        return Choice::resume;
    }
    const int chosen = menu_.choices().update(seconds);
    // A negative index means that nothing was chosen in this frame.
    return chosen >= 0 && static_cast<std::size_t>(chosen) < shown_.size()
               ? shown_[static_cast<std::size_t>(chosen)]
               : Choice::none;
}

// shown_ keeps its old entries, which is harmless: update() gives none while closed, and build()
// refills them.
void PauseMenu::clear() {
    open_ = false;
    quitQuestion_.clear();
    menu_.clear();
}
