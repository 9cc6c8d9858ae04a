#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <string>

#include "scene/RenderComponent.hpp"

// One picture from the asset directory, drawn inside its owner's transform.
// The sprite part (position, origin, scale, rotation, colour, texture
// rectangle) is the picture's placement relative to the owner.
class SpriteRenderer : public RenderComponent, public sf::Sprite {
public:
    explicit SpriteRenderer(std::string filename);

    // Takes the picture from the texture cache (the placeholder when it is
    // missing, or when no file name was given, which is reported).
    void init() override;
    void draw(sf::RenderTarget& target) override;

    // Shared with every sprite of the same picture; set by init.
    const sf::Texture* texture = nullptr;
    std::string filename;
};
