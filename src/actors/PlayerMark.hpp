#pragma once

#include <SFML/Graphics/Color.hpp>
#include <cstddef>

#include "scene/RenderComponent.hpp"

// Tells a player's figure and knives apart by shape as well as colour, for
// players who cannot tell the colours apart: player 1's marks are round,
// player 2's are diamonds. Drawn centred on its object, in the player's
// colour with a dark edge.
class PlayerMark : public RenderComponent {
public:
    enum class Style { Ring, Badge };

    // slotIndex: 0 for player 1. A ring is an outline around the object; a
    // badge a filled shape.
    PlayerMark(int slotIndex, float radius, Style style, int drawLayer);

    void draw(sf::RenderTarget& target) override;

    // The corners of the slot's shape: many for a circle, four for a diamond.
    static std::size_t corners(int slotIndex);

    const int slotIndex;
    const float radius;
    const Style style;
};
