/*
 * Keeps a label's size in step with its text and draws that text, larger or smaller when a scale
 * is set. Changes of text, text size or auto-size go through fitToText, which measures anew only
 * while auto-size is on. draw uses the resulting size to place the pivot.
 */
#include "ui/Label.hpp"

#include "ui/ControlGlyph.hpp"
#include "ui/TextLayout.hpp"

namespace ui {

Label::Ptr Label::create(const std::string& text) {
    auto label = std::make_shared<Label>();
    label->setText(text);
    return label;
}

void Label::setText(const std::string& text) {
    // Scores and the clock are set every frame: measuring is the cost.
    if (text == text_) {
        return;
    }
    text_ = text;
    plain_ = ControlGlyph::plain(text);
    fitToText();
}

void Label::setTextSize(unsigned int size) {
    textSize_ = size;
    fitToText();
}

void Label::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    fitToText();
}

void Label::setSize(float width, float height) {
    autoSize_ = false;
    size_ = {width, height};
}

void Label::fitToText() {
    if (autoSize_) {
        size_ = TextLayout::measure(text_, textSize_);
    }
}

sf::Vector2f Label::getFullSize() const {
    return size_;
}

void Label::draw(sf::RenderTarget& target) const {
    // Zero or less cannot divide the view below, so such a scale draws as 1 does.
    if (scale_ == 1.f || scale_ <= 0.f) {
        TextLayout::draw(target, text_, textSize_, textColor_, getPosition(), outlineColor_,
                         outlineThickness_);
        return;
    }
    // A view shrunk about the pivot draws everything larger about it.
    const sf::View shown = target.getView();
    const sf::Vector2f pivot(getPosition().x + size_.x * pivot_.x,
                             getPosition().y + size_.y * pivot_.y);
    sf::View scaled = shown;
    // At scale 2 a view 1920 wide becomes 960 wide, and a pivot 400 left of its centre ends up 200
    // left: the same share of the width, so the pivot stays put on screen.
    scaled.setSize(shown.getSize() / scale_);
    scaled.setCenter(pivot + (shown.getCenter() - pivot) / scale_);
    target.setView(scaled);
    TextLayout::draw(target, text_, textSize_, textColor_, getPosition(), outlineColor_,
                     outlineThickness_);
    target.setView(shown);
}

}  // namespace ui
