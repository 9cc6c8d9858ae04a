#pragma once

#include <SFML/Graphics/Color.hpp>
#include <string>
#include <vector>

#include "screens/ChoiceMenu.hpp"
#include "ui/Gui.hpp"
#include "ui/Label.hpp"
#include "ui/TextBox.hpp"

// A menu over the darkened screen: a shade over the whole picture, a title, a
// column of choices and a hint line, all centred on the picture and shown or
// hidden together. The pause menu and the quit question are two of these.
class ShadedMenu {
public:
    // Text sizes and tops in picture pixels.
    struct Layout {
        sf::Color shade;
        unsigned int titleSize;
        float titleTop;
        unsigned int entrySize;
        float entriesTop;
        float entrySpacing;
        unsigned int hintSize;
        float hintTop;
        // When not see-through, a box of it lies behind the title, the choices and the hint,
        // so nothing of the screen below shows between their words.
        sf::Color panel = sf::Color::Transparent;
    };

    // Adds its widgets to the gui, hidden, named PREFIXShade, PREFIXPanel (with a
    // panel colour), PREFIXTitle, PREFIXEntryN and PREFIXHint; added last, they
    // cover the rest.
    void build(ui::Gui& gui, const std::string& prefix, const std::string& title,
               const std::vector<std::string>& entries, const std::string& hint,
               const Layout& layout);
    // Shows it with this hint (the players seated now) and the entry highlighted.
    void show(const std::string& hint, int entry);
    void setVisible(bool visible);
    // Drops the widgets (the gui keeps its own until it is emptied).
    void clear();

    ChoiceMenu& choices() { return choices_; }
    const ChoiceMenu& choices() const { return choices_; }

private:
    ui::Label::Ptr centredLabel(ui::Gui& gui, const std::string& name, const std::string& text,
                                unsigned int textSize, float top) const;
    // Around the title, the choices and the hint as they read now.
    void fitPanel();

    Layout layout_{};
    ChoiceMenu choices_;
    ui::TextBox::Ptr shade_;
    ui::TextBox::Ptr panel_;
    ui::Label::Ptr title_;
    ui::Label::Ptr hint_;
};
