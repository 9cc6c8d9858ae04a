/*
 * Draws a shape centred on its object, whose position is read at each draw so that the mark
 * follows it. The slot index picks both the corner count and the colour, and the style decides
 * between one filled pass and two outline passes. Nothing is kept between draws.
 */
#include "actors/PlayerMark.hpp"

#include <SFML/Graphics/CircleShape.hpp>

#include "core/PlayerColours.hpp"
#include "scene/GameObject.hpp"

namespace {

constexpr std::size_t roundCorners = 40;
constexpr std::size_t diamondCorners = 4;
constexpr float ringThickness = 5.f;
constexpr float edgeThickness = 2.f;
const sf::Color edgeColour(0, 0, 0, 255);

}  // namespace

PlayerMark::PlayerMark(int slotIndex, float radius, Style style, int drawLayer)
    : slotIndex(slotIndex), radius(radius), style(style) {
    layer = drawLayer;
}

std::size_t PlayerMark::corners(int slotIndex) {
    return slotIndex == 0 ? roundCorners : diamondCorners;
}

void PlayerMark::draw(sf::RenderTarget& target) {
    if (gameObject == nullptr) {
        return;
    }
    // A diamond as wide as the circle reaches further to its corners.
    const float size = corners(slotIndex) == diamondCorners ? radius * 1.25f : radius;
    const sf::Color colour = playerColours::of(slotIndex);
    sf::CircleShape shape(size, corners(slotIndex));
    shape.setOrigin(size, size);
    shape.setPosition(gameObject->getPosition());
    if (style == Style::Ring) {
        // A dark ring under the coloured one keeps it apart from the floor.
        shape.setFillColor(sf::Color::Transparent);
        // SFML grows a positive outline outwards: this ring reaches 9 beyond the shape's edge and
        // the coloured one, drawn over it from the same edge, only 5, so a dark rim of 4 stays
        // outside.
        shape.setOutlineThickness(ringThickness + 2 * edgeThickness);
        shape.setOutlineColor(edgeColour);
        target.draw(shape);
        shape.setOutlineThickness(ringThickness);
        shape.setOutlineColor(colour);
    } else {
        shape.setFillColor(colour);
        shape.setOutlineThickness(edgeThickness);
        shape.setOutlineColor(edgeColour);
    }
    target.draw(shape);
}
