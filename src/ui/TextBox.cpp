/*
 * Draws a filled, bordered rectangle with text over it. The box keeps the size it was given: its
 * text neither resizes it nor is cut off at its edge, so a caller wanting a close fit passes the
 * result of fittedSize() to setSize().
 */
#include "ui/TextBox.hpp"

#include <SFML/Graphics/RectangleShape.hpp>

#include "ui/ControlGlyph.hpp"
#include "ui/TextLayout.hpp"

namespace ui {

TextBox::Ptr TextBox::create() {
    return std::make_shared<TextBox>();
}

sf::Vector2f TextBox::fittedSize(const std::string& text, unsigned int textSize) {
    const sf::Vector2f measured = TextLayout::measure(text, textSize);
    // Padding and border count on both sides: 2 * (2 + 1) = 6, so a text of 100 by 20 needs a box
    // of 106 by 26.
    const float frame = 2.f * (padding + borderThickness);
    return {measured.x + frame, measured.y + frame};
}

void TextBox::setText(const std::string& text) {
    text_ = text;
    plain_ = ControlGlyph::plain(text);
}

bool TextBox::contains(sf::Vector2f point) const {
    const sf::Vector2f at = getPosition();
    // The right and bottom edges are outside, so a point where two boxes touch belongs to only
    // one.
    return point.x >= at.x && point.y >= at.y && point.x < at.x + size_.x &&
           point.y < at.y + size_.y;
}

void TextBox::draw(sf::RenderTarget& target) const {
    // The border is drawn inside the box, so the full size is the given size.
    sf::RectangleShape frame({size_.x - 2 * borderThickness, size_.y - 2 * borderThickness});
    frame.setPosition(getPosition() + sf::Vector2f(borderThickness, borderThickness));
    frame.setFillColor(backgroundColor_);
    frame.setOutlineColor(borderColor_);
    frame.setOutlineThickness(borderThickness);
    target.draw(frame);

    TextLayout::draw(target, text_, textSize_, textColor_,
                     getPosition() + textOffset_.value_or(
                                         sf::Vector2f(borderThickness + padding, borderThickness)));
}

}  // namespace ui
