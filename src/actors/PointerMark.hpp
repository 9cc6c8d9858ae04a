#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include "scene/RenderComponent.hpp"

// A player's reticle at the mouse pointer: a ring with a dot in the
// player's colour, drawn at a point of the picture whatever its owner's
// place, above the scene. The system cursor is hidden while it shows.
class PointerMark : public RenderComponent {
public:
    static constexpr int drawLayer = 13;
    static constexpr float radius = 18.f;

    explicit PointerMark(sf::Color colour);

    void draw(sf::RenderTarget& target) override;

    // In the picture's coordinates.
    sf::Vector2f point;
    sf::Color colour;
};
