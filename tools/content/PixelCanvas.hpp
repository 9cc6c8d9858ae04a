#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/System/Vector2.hpp>
#include <map>
#include <string>
#include <vector>

// Repeatable noise in [0, 1) for a cell and a seed: the same arguments always give the same value.
float cellNoise(int x, int y, unsigned seed);

// Colour a + (b - a) * t, alpha included; t is clamped to [0, 1].
sf::Color mix(sf::Color a, sf::Color b, float t);

// An sf::Image with the drawing steps the content is made of. Coordinates are pixels; anything
// outside the picture is ignored, so shapes may be cut by the border.
class PixelCanvas {
public:
    PixelCanvas(unsigned width, unsigned height, sf::Color fill = sf::Color::Transparent);

    unsigned width() const { return image_.getSize().x; }
    unsigned height() const { return image_.getSize().y; }
    // Transparent outside the picture.
    sf::Color get(int x, int y) const;
    void set(int x, int y, sf::Color colour);
    // Paints colour over the pixel, its alpha scaled by coverage (0 to 1).
    void blend(int x, int y, sf::Color colour, float coverage = 1.f);

    void fillRect(int x, int y, int w, int h, sf::Color colour);
    // Pixels whose centre lies within radius of (cx, cy).
    void fillCircle(float cx, float cy, float radius, sf::Color colour);
    // Pixels whose centre lies inside the polygon (even-odd rule).
    void fillPolygon(const std::vector<sf::Vector2f>& points, sf::Color colour);
    // One-pixel line between the two pixel cells.
    void line(int x0, int y0, int x1, int y1, sf::Color colour);
    // A soft light: alpha falls from strength at the centre to 0 at radius.
    void glow(float cx, float cy, float radius, sf::Color colour, float strength);
    // Every transparent pixel beside an opaque one (4 neighbours) becomes colour.
    void outline(sf::Color colour);

    // Rows of characters, one pixel each; characters missing from the palette stay untouched.
    void stamp(const std::vector<std::string>& rows, const std::map<char, sf::Color>& palette,
               int left, int top, bool mirrored = false);
    // Paints the other picture over this one with its top-left corner at (left, top).
    void paste(const PixelCanvas& other, int left, int top);
    PixelCanvas mirrored() const;
    // Each pixel becomes a factor x factor block.
    PixelCanvas scaled(unsigned factor) const;
    // Each 2 x 2 block becomes its average, weighted by alpha so see-through pixels lend no
    // colour: painted large and halved, edges come out smooth.
    PixelCanvas halved() const;

    const sf::Image& image() const { return image_; }

private:
    sf::Image image_;
};
