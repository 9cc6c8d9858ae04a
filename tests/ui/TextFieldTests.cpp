/*
 * Sends made-up keyboard events through a Gui to a text field and checks what it keeps. The events
 * go to the gui and not to the field, so their delivery is tested too. One field is used
 * throughout, so each step builds on the value left before it.
 */
#include <gtest/gtest.h>

#include <SFML/Window/Event.hpp>
#include <string>

#include "ui/Gui.hpp"
#include "ui/TextField.hpp"

namespace {

sf::Event typed(sf::Uint32 code) {
    sf::Event event;
    event.type = sf::Event::TextEntered;
    event.text.unicode = code;
    return event;
}

sf::Event backspace() {
    sf::Event event;
    event.type = sf::Event::KeyPressed;
    event.key = sf::Event::KeyEvent{sf::Keyboard::BackSpace, false, false, false, false};
    return event;
}

bool digitOrDot(char c) {
    return (c >= '0' && c <= '9') || c == '.';
}

void type(ui::Gui& gui, const std::string& text) {
    for (char c : text) {
        // Where char is signed, a byte above 127 would otherwise become a huge code point.
        gui.handleEvent(typed(static_cast<unsigned char>(c)));
    }
}

TEST(TextFieldTest, TakesOnlyItsCharactersUpToItsLengthWhileFocused) {
    ui::Gui gui;
    auto field = ui::TextField::create(6, digitOrDot);
    gui.add(field, "field");

    type(gui, "12");
    EXPECT_EQ(field->value(), "") << "not focused";

    field->setFocused(true);
    type(gui, "1a.2 ;3");
    EXPECT_EQ(field->value(), "1.23");
    EXPECT_EQ(field->getText(), "1.23_") << "a caret while focused";
    // A code point beyond ASCII whose low byte is '5'.
    gui.handleEvent(typed(0x135));
    EXPECT_EQ(field->value(), "1.23");
    type(gui, "4567");
    // "1.23" already fills four of the six places, so 4 and 5 fit and 6 and 7 are dropped.
    EXPECT_EQ(field->value(), "1.2345") << "cut at its length";

    gui.handleEvent(backspace());
    gui.handleEvent(backspace());
    EXPECT_EQ(field->value(), "1.23");
    for (int i = 0; i < 10; ++i) {
        gui.handleEvent(backspace());
    }
    EXPECT_EQ(field->value(), "") << "Backspace on an empty field does nothing";

    field->setValue("9.9.9.9.9x");
    // Setting a value obeys the same limit as typing: the first six characters stay.
    EXPECT_EQ(field->value(), "9.9.9.");
    field->setFocused(false);
    EXPECT_EQ(field->getText(), "9.9.9.");
}

}  // namespace
