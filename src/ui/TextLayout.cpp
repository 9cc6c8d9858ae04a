#include "ui/TextLayout.hpp"

#include <algorithm>

#include "ui/DefaultFont.hpp"

namespace ui {

sf::Text TextLayout::make(const std::string& text, unsigned int size, sf::Color color) {
    sf::Text result;
    if (const sf::Font* font = DefaultFont::get()) {
        result.setFont(*font);
    }
    result.setString(sf::String::fromUtf8(text.begin(), text.end()));
    result.setCharacterSize(size);
    result.setFillColor(color);
    return result;
}

sf::Vector2f TextLayout::measure(const std::string& text, unsigned int size) {
    const sf::Font* font = DefaultFont::get();
    if (font == nullptr || text.empty()) {
        return {0.f, 0.f};
    }
    const sf::Text laidOut = make(text, size, sf::Color::White);
    const float lines = 1.f + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
    const sf::FloatRect bounds = laidOut.getLocalBounds();
    return {bounds.left + bounds.width, lines * font->getLineSpacing(size)};
}

}  // namespace ui
