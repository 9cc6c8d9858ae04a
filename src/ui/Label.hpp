#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Text.hpp>
#include <string>

#include "ui/Widget.hpp"

namespace ui {

// A line (or lines) of text. With auto-size on, its size follows the text.
class Label : public Widget {
public:
    using Ptr = std::shared_ptr<Label>;

    static Ptr create(const std::string& text = "");

    // The text may hold control marks (ControlGlyph), shown as pictures.
    void setText(const std::string& text);
    // The words a reader sees, without the marks.
    const std::string& getText() const { return plain_; }
    const std::string& getMarkedText() const { return text_; }
    void setTextSize(unsigned int size);
    unsigned int getTextSize() const { return textSize_; }
    void setTextColor(sf::Color color) { textColor_ = color; }
    sf::Color getTextColor() const { return textColor_; }
    // A border around each letter, keeping the text readable over any picture;
    // 0 thick draws none.
    void setOutline(sf::Color color, float thickness) {
        outlineColor_ = color;
        outlineThickness_ = thickness;
    }
    sf::Color getOutlineColor() const { return outlineColor_; }
    float getOutlineThickness() const { return outlineThickness_; }
    void setAutoSize(bool autoSize);
    bool getAutoSize() const { return autoSize_; }
    // Fixes the size and turns auto-size off.
    void setSize(float width, float height);

    // Drawn so many times as large about the point at pivot (shares of its
    // size from its top-left corner); its place and size stay as laid out.
    void setScale(float scale, sf::Vector2f pivot = {0.5f, 0.5f}) {
        scale_ = scale;
        pivot_ = pivot;
    }
    float getScale() const { return scale_; }

    sf::Vector2f getFullSize() const override;
    void draw(sf::RenderTarget& target) const override;

private:
    void fitToText();

    std::string text_;
    std::string plain_;
    unsigned int textSize_ = 18;
    sf::Color textColor_ = sf::Color::White;
    sf::Color outlineColor_ = sf::Color::Black;
    float outlineThickness_ = 0.f;
    bool autoSize_ = true;
    sf::Vector2f size_;
    float scale_ = 1.f;
    sf::Vector2f pivot_{0.5f, 0.5f};
};

}  // namespace ui
