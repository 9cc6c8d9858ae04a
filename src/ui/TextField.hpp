#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "ui/TextBox.hpp"

namespace ui {

// A one-line box the keyboard types into while it has the focus: the
// characters it accepts, up to a length, and Backspace taking the last one
// back. It shows a caret after the text while focused.
class TextField : public TextBox {
public:
    using Ptr = std::shared_ptr<TextField>;

    static Ptr create(std::size_t maxLength, std::function<bool(char)> accepts);

    TextField(std::size_t maxLength, std::function<bool(char)> accepts);

    // Cut to the length, characters it does not accept left out.
    void setValue(const std::string& value);
    const std::string& value() const { return value_; }
    void setFocused(bool focused);
    bool focused() const { return focused_; }
    std::size_t maxLength() const { return maxLength_; }

    // Typed text (one character at a time) and Backspace, while focused.
    bool handleEvent(const sf::Event& event) override;

private:
    void show();

    std::size_t maxLength_;
    std::function<bool(char)> accepts_;
    std::string value_;
    bool focused_ = false;
};

}  // namespace ui
