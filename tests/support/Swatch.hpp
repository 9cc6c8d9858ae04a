#pragma once

#include <SFML/Graphics/RectangleShape.hpp>

#include "scene/RenderComponent.hpp"

// A render component that fills a fixed window rectangle with one colour.
// Its owner's position only decides its place in the layer's order, so tests
// can set positions freely and still see who covers whom.
class Swatch : public RenderComponent {
public:
    Swatch(sf::Color colour, sf::FloatRect area, int drawLayer = 0) {
        shape.setFillColor(colour);
        shape.setPosition(area.left, area.top);
        shape.setSize({area.width, area.height});
        layer = drawLayer;
    }

    void draw(sf::RenderTarget& target) override { target.draw(shape); }

    sf::RectangleShape shape;
};
