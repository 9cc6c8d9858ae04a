#pragma once

#include <SFML/Graphics/Color.hpp>
#include <optional>
#include <string>

#include "ui/Widget.hpp"

namespace ui {

// A framed box of text; the screens use it as a caption.
class TextBox : public Widget {
public:
    using Ptr = std::shared_ptr<TextBox>;

    static constexpr float padding = 2.f;
    static constexpr float borderThickness = 1.f;

    static Ptr create();
    // The size of a box that just holds the text, padding and border included.
    static sf::Vector2f fittedSize(const std::string& text, unsigned int textSize);

    // True when the point lies inside the box.
    bool contains(sf::Vector2f point) const;

    // The text may hold control marks (ControlGlyph), shown as pictures.
    void setText(const std::string& text);
    // The words a reader sees, without the marks.
    const std::string& getText() const { return plain_; }
    const std::string& getMarkedText() const { return text_; }
    void setSize(float width, float height) { size_ = {width, height}; }
    sf::Vector2f getSize() const { return size_; }
    void setTextSize(unsigned int size) { textSize_ = size; }
    unsigned int getTextSize() const { return textSize_; }
    void setTextColor(sf::Color color) { textColor_ = color; }
    sf::Color getTextColor() const { return textColor_; }
    void setBackgroundColor(sf::Color color) { backgroundColor_ = color; }
    sf::Color getBackgroundColor() const { return backgroundColor_; }
    void setBorderColor(sf::Color color) { borderColor_ = color; }
    sf::Color getBorderColor() const { return borderColor_; }
    // Where the text starts inside the box; unset, just inside the border and padding.
    void setTextOffset(sf::Vector2f offset) { textOffset_ = offset; }

    sf::Vector2f getFullSize() const override { return size_; }
    void draw(sf::RenderTarget& target) const override;

private:
    std::string text_;
    std::string plain_;
    sf::Vector2f size_{360.f, 190.f};
    unsigned int textSize_ = 18;
    sf::Color textColor_ = sf::Color::Black;
    sf::Color backgroundColor_ = sf::Color::White;
    sf::Color borderColor_ = sf::Color::Black;
    std::optional<sf::Vector2f> textOffset_;
};

}  // namespace ui
