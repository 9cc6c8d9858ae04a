/*
 * Draws a ring and then a filled dot, both centred on the public point by setting each circle's
 * origin to its own radius. The outline grows outwards, so the ring covers radii 18 to 21.
 */
#include "actors/PointerMark.hpp"

#include <SFML/Graphics/CircleShape.hpp>

namespace {

constexpr float ringThickness = 3.f;
constexpr float dotRadius = 3.f;

}  // namespace

PointerMark::PointerMark(sf::Color colour) : colour(colour) {
    layer = drawLayer;
}

void PointerMark::draw(sf::RenderTarget& target) {
    sf::CircleShape ring(radius);
    ring.setOrigin(radius, radius);
    ring.setPosition(point);
    ring.setFillColor(sf::Color::Transparent);
    ring.setOutlineThickness(ringThickness);
    ring.setOutlineColor(colour);
    target.draw(ring);
    sf::CircleShape dot(dotRadius);
    dot.setOrigin(dotRadius, dotRadius);
    dot.setPosition(point);
    dot.setFillColor(colour);
    target.draw(dot);
}
