/*
 * Turns typed characters into a value and shows it as the text of the inherited box. value_ is the
 * real content and the box's text a copy with the caret added, so a change of value_ or focused_
 * must be followed by show().
 */
#include "ui/TextField.hpp"

#include <utility>

namespace ui {

TextField::Ptr TextField::create(std::size_t maxLength, std::function<bool(char)> accepts) {
    return std::make_shared<TextField>(maxLength, std::move(accepts));
}

TextField::TextField(std::size_t maxLength, std::function<bool(char)> accepts)
    : maxLength_(maxLength), accepts_(std::move(accepts)) {
    show();
}

void TextField::setValue(const std::string& value) {
    value_.clear();
    for (char typed : value) {
        // A refused character is skipped without ending the loop: with a length of 3 and only
        // digits accepted, "1a234" becomes "123".
        if (value_.size() < maxLength_ && accepts_(typed)) {
            value_ += typed;
        }
    }
    show();
}

void TextField::setFocused(bool focused) {
    focused_ = focused;
    show();
}

bool TextField::handleEvent(const sf::Event& event) {
    if (!focused_) {
        return false;
    }
    // SFML also sends Backspace as entered text with code 8, which reaches accepts_ below, so
    // accepts_ has to refuse control characters.
    if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::BackSpace) {
        if (!value_.empty()) {
            value_.pop_back();
            show();
        }
        return true;
    }
    if (event.type != sf::Event::TextEntered) {
        return false;
    }
    // Only plain ASCII reaches accepts_: a code point above 127 is never one
    // of its characters, whatever char it would be cut to.
    const sf::Uint32 code = event.text.unicode;
    if (code < 128 && value_.size() < maxLength_ && accepts_(static_cast<char>(code))) {
        value_ += static_cast<char>(code);
        show();
    }
    // Characters refused or over the length count as used too, so no other widget is offered them.
    return true;
}

void TextField::show() {
    setText(focused_ ? value_ + "_" : value_);
}

}  // namespace ui
