/*
 * Measures and draws text in which control marks become pictures or key caps. Text without marks
 * goes through a single sf::Text. Marked text is cut into lines, and place() turns each line into
 * pieces with a position and a width. measure() and draw() both rely on place(), so the width
 * measured is the width drawn.
 */
#include "ui/TextLayout.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <algorithm>
#include <functional>
#include <vector>

#include "scene/TextureCache.hpp"
#include "ui/ControlGlyph.hpp"
#include "ui/DefaultFont.hpp"

namespace ui {

namespace {

// Shares of the text size. A line's capitals stand from 0.27 to 1 below its
// top: pictures are centred on them, within the line's height.
constexpr float pictureTop = 0.14f;
// Space between a picture and the name after it.
constexpr float pictureGap = 0.2f;
constexpr float capTop = 0.1f;
// The cap reaches from 0.1 to 1.16, so its middle is at 0.63, close to the capitals' middle at
// (0.27 + 1) / 2 = 0.635.
constexpr float capHeight = 1.06f;
// Room on each side of the words on a cap.
constexpr float capPadding = 0.3f;
// The name sits on the cap's light top, above its darker lip.
constexpr float capLetteringRaise = 0.06f;
// The share of the cap's height that each of its ends is wide, in the texture and as drawn.
constexpr float capEnd = ControlGlyph::keyCapEnd;

const sf::Color capLettering(30, 26, 38, 255);

// One stretch of a line, placed: words, a picture, or a key cap with words on it.
struct Piece {
    // Only a cap has both text and picture: a picture and its name are two pieces, one after the
    // other.
    std::string text;
    std::string picture;
    bool cap = false;
    float x = 0.f;
    float width = 0.f;
};

float advance(const std::string& text, unsigned int size) {
    if (DefaultFont::get() == nullptr || text.empty()) {
        return 0.f;
    }
    const sf::Text laidOut = TextLayout::make(text, size, sf::Color::White);
    // The place after the last character is where the text ends, and the text stands at 0, so its
    // x is the width. The length comes from the sf::String, which counts characters, not the bytes
    // of UTF-8. The text must be a single line, since x starts again after a line break.
    return laidOut.findCharacterPos(laidOut.getString().getSize()).x;
}

const sf::Texture& pictureOf(const std::string& picture) {
    return TextureCache::instance().getSmooth(ControlGlyph::file(picture));
}

float pictureWidth(const std::string& picture, unsigned int size) {
    TextureCache& cache = TextureCache::instance();
    const sf::Vector2u pixels = cache.pictureSize(pictureOf(picture));
    const float height = ControlGlyph::height(size);
    // Keeps the picture's proportions: 128 by 64 pixels drawn 20 high are 40 wide. A picture
    // without rows is taken as square, which avoids dividing by zero.
    return pixels.y == 0 ? height : height * static_cast<float>(pixels.x) / pixels.y;
}

std::vector<Piece> place(const std::string& line, unsigned int size) {
    std::vector<Piece> pieces;
    float x = 0.f;
    // Sets the piece's x itself, so the 0 the callers pass for it does not matter.
    const auto add = [&pieces, &x](Piece piece) {
        piece.x = x;
        x += piece.width;
        pieces.push_back(piece);
    };
    const float textSize = static_cast<float>(size);
    for (const ControlGlyph::Run& run : ControlGlyph::runs(line)) {
        if (run.picture.empty()) {
            add({run.text, "", false, 0.f, advance(run.text, size)});
        } else if (run.picture == ControlGlyph::keyCap) {
            // Room for the two ends alone. A narrower cap, as for a single thin letter, would
            // leave drawCap() a middle of negative width.
            const float least = 2.f * capEnd * capHeight * textSize;
            // At text size 20, words 30 wide ask for 30 + 2 * 0.3 * 20 = 42.
            add({run.text, run.picture, true, 0.f,
                 std::max(least, advance(run.text, size) + 2.f * capPadding * textSize)});
        } else {
            add({"", run.picture, false, 0.f, pictureWidth(run.picture, size)});
            // The gap moves x but stays out of the picture's width, which would otherwise stretch
            // the picture when it is drawn.
            x += pictureGap * textSize;
            add({run.text, "", false, 0.f, advance(run.text, size)});
        }
    }
    return pieces;
}

// Calls act once more than there are line breaks: "a\n" gives "a" and then an empty line, and an
// empty text gives one empty line. This agrees with the line count in measure().
void forEachLine(const std::string& text, const std::function<void(const std::string&, int)>& act) {
    std::size_t start = 0;
    for (int line = 0;; ++line) {
        const std::size_t end = text.find('\n', start);
        act(text.substr(start, end == std::string::npos ? std::string::npos : end - start), line);
        if (end == std::string::npos) {
            return;
        }
        start = end + 1;
    }
}

void drawSprite(sf::RenderTarget& target, const sf::Texture& texture, sf::IntRect from,
                sf::FloatRect to) {
    // An empty source would make the scale below divide by zero.
    if (from.width <= 0 || from.height <= 0) {
        return;
    }
    sf::Sprite sprite(texture, from);
    sprite.setPosition(to.left, to.top);
    sprite.setScale(to.width / static_cast<float>(from.width),
                    to.height / static_cast<float>(from.height));
    target.draw(sprite);
}

// The cap's two ends as they are and its middle stretched between them.
void drawCap(sf::RenderTarget& target, sf::FloatRect to) {
    const sf::Texture& texture = pictureOf(ControlGlyph::keyCap);
    const sf::Vector2i pixels(texture.getSize());
    const int end = static_cast<int>(static_cast<float>(pixels.y) * capEnd);
    // With no middle left between the ends there is nothing to stretch, and no cap is drawn.
    if (pixels.x <= 2 * end) {
        return;
    }
    // Ends are cut in texture pixels but drawn in the target's units. Both are the same share of
    // the height, so the ends keep their shape at any text size.
    const float drawnEnd = capEnd * to.height;
    drawSprite(target, texture, {0, 0, end, pixels.y}, {to.left, to.top, drawnEnd, to.height});
    drawSprite(target, texture, {end, 0, pixels.x - 2 * end, pixels.y},
               {to.left + drawnEnd, to.top, to.width - 2.f * drawnEnd, to.height});
    drawSprite(target, texture, {pixels.x - end, 0, end, pixels.y},
               {to.left + to.width - drawnEnd, to.top, drawnEnd, to.height});
}

}  // namespace

sf::Text TextLayout::make(const std::string& text, unsigned int size, sf::Color color) {
    sf::Text result;
    if (const sf::Font* font = DefaultFont::get()) {
        // sf::Text only points at the font, so the result must not be drawn once
        // DefaultFont::usePath() has dropped that font.
        result.setFont(*font);
    }
    // Without the explicit decoding sf::String would read the bytes by the current locale and
    // break up letters outside ASCII.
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
    const float lines = 1.f + static_cast<float>(std::count(text.begin(), text.end(), '\n'));
    if (!ControlGlyph::hasMarks(text)) {
        const sf::Text laidOut = make(text, size, sf::Color::White);
        const sf::FloatRect bounds = laidOut.getLocalBounds();
        // The right edge counts, not the width alone: letters that begin 2 in and are 50 wide
        // reach to 52. The height comes from the line spacing, so it does not depend on which
        // letters the text has.
        return {bounds.left + bounds.width, lines * font->getLineSpacing(size)};
    }
    float widest = 0.f;
    forEachLine(text, [size, &widest](const std::string& line, int) {
        const std::vector<Piece> pieces = place(line, size);
        if (!pieces.empty()) {
            // Pieces run from left to right, so the last one ends where the line ends.
            widest = std::max(widest, pieces.back().x + pieces.back().width);
        }
    });
    return {widest, lines * font->getLineSpacing(size)};
}

void TextLayout::draw(sf::RenderTarget& target, const std::string& text, unsigned int size,
                      sf::Color color, sf::Vector2f position, sf::Color outlineColor,
                      float outlineThickness) {
    // The thickness is a parameter so that words on a cap can be drawn with 0 while the others get
    // the caller's outline.
    const auto words = [&](const std::string& line, sf::Vector2f at, sf::Color fill,
                           float thickness) {
        sf::Text laidOut = make(line, size, fill);
        laidOut.setPosition(at);
        laidOut.setOutlineColor(outlineColor);
        laidOut.setOutlineThickness(thickness);
        target.draw(laidOut);
    };
    if (!ControlGlyph::hasMarks(text)) {
        words(text, position, color, outlineThickness);
        return;
    }
    const sf::Font* font = DefaultFont::get();
    const float lineSpacing = font != nullptr ? font->getLineSpacing(size) : 0.f;
    const float textSize = static_cast<float>(size);
    forEachLine(text, [&](const std::string& line, int index) {
        const float top = position.y + lineSpacing * static_cast<float>(index);
        for (const Piece& piece : place(line, size)) {
            const float left = position.x + piece.x;
            if (piece.cap) {
                drawCap(target, {left, top + capTop * textSize, piece.width, capHeight * textSize});
                // Centres the words: a cap 42 wide with words 30 wide leaves 6 on each side. On a
                // cap held at its least width the space left is larger than the padding.
                const float inset = (piece.width - advance(piece.text, size)) / 2.f;
                words(piece.text, {left + inset, top - capLetteringRaise * textSize}, capLettering,
                      0.f);
            } else if (!piece.picture.empty()) {
                const sf::Texture& texture = pictureOf(piece.picture);
                drawSprite(
                    target, texture,
                    {0, 0, static_cast<int>(texture.getSize().x),
                     static_cast<int>(texture.getSize().y)},
                    {left, top + pictureTop * textSize, piece.width, ControlGlyph::height(size)});
            } else if (!piece.text.empty()) {
                words(piece.text, {left, top}, color, outlineThickness);
            }
        }
    });
}

}  // namespace ui
