#pragma once

#include <array>
#include <string>

#include "screens/ChoiceMenu.hpp"
#include "settings/Settings.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"
#include "ui/TextField.hpp"

// The settings as a column of entries, each showing its value, worked as
// the main menu is: the sideways keys (a pad's stick sideways) step the
// highlighted value either way, a confirm or a click steps it on. On a
// keyboard player's entry the sideways keys choose the action and a confirm
// waits for the new key; on the name a confirm starts typing it, and Enter
// keeps it. Every change takes effect at once and is saved.
class SettingsPanel {
public:
    enum Entry {
        musicEntry,
        effectsEntry,
        displayEntry,
        frameLimitEntry,
        matchLengthEntry,
        computerEntry,
        firstKeysEntry,
        secondKeysEntry,
        padSwapEntry,
        rumbleEntry,
        colourBlindEntry,
        shakeEntry,
        flashesEntry,
        nameEntry,
        inputDelayEntry,
        resetEntry,
        backEntry,
        entryCount
    };

    // Adds its widgets to the gui, hidden.
    void build(ui::Gui& gui);
    // Shows it with the first entry highlighted and the present values.
    void open();
    void close();
    bool isOpen() const { return open_; }
    // Reads this frame's input while open; true when the player leaves it
    // ("Back", Backspace or a pad's B).
    bool update(float seconds);
    // Escape went down: refused while a key is awaited, otherwise it leaves.
    // True when the panel is left.
    bool takeEscape();
    // Drops the widgets (the gui keeps its own until it is emptied).
    void clear();

    const ChoiceMenu& choices() const { return choices_; }
    // The line under the entries: a refused key, what to press.
    std::string note() const;
    // The keyboard player (0 or 1) whose new key is awaited, or -1.
    int awaitingKeyOf() const { return awaiting_; }
    KeyAction chosenAction(int player) const { return actions_[static_cast<std::size_t>(player)]; }
    // The name is being typed: letters, Backspace, Enter keeps it, Escape the old one.
    bool typingName() const { return nameField_ != nullptr && nameField_->focused(); }

    // The entry's text for the settings.
    std::string entryText(int entry, const Settings& settings) const;

private:
    void setVisible(bool visible);
    void showValues();
    void showNote(const std::string& text);
    // Steps the entry's value by step (1 on, -1 back); bySideways: the
    // sideways keys or stick, which stop at the ends and choose a player's action.
    void step(int entry, int step, bool bySideways);
    void changeKey(int player, sf::Keyboard::Key key);
    void awaitKey();
    void startTypingName();
    void typeName();
    void stopTypingName();

    ChoiceMenu choices_;
    ui::TextBox::Ptr shade_;
    ui::Label::Ptr title_;
    ui::Label::Ptr note_;
    ui::Label::Ptr hint_;
    // Takes the typed text while the name is typed; the entry shows it.
    ui::TextField::Ptr nameField_;
    bool open_ = false;
    int awaiting_ = -1;
    std::array<KeyAction, KeyboardLayout::keyboardPlayers> actions_ = {KeyAction::up,
                                                                       KeyAction::up};
};
