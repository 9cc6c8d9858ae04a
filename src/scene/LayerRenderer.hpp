#pragma once

#include <SFML/Graphics/BlendMode.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/System/Time.hpp>
#include <cstddef>
#include <memory>
#include <vector>

#include "scene/RenderComponent.hpp"

// One tile layer of the map: ready-made tile sprites drawn in the order they
// were added. The tiles are placed in window pixels, so the owner's transform
// is not applied; their textures belong to the map loader, and the renderer
// shares them so that a later load replacing them cannot pull them away.
//
// The sprites are drawn as one vertex array per run of neighbouring tiles
// that share a texture: the same picture as drawing each sprite, in far fewer
// draw calls. The arrays are made at the first draw after tiles were added;
// a tile changed in place after that is not seen. Drawn scaled (a window of
// another size than the picture), each tile samples only inside its own
// texture rectangle, so no line of a neighbouring tile in the sheet shows.
//
// Animated tiles change their texture rectangle as the frame clock runs; all of a layer's
// animations share one clock, started when the layer was made.
class LayerRenderer : public RenderComponent {
public:
    struct Frame {
        sf::IntRect textureRect;  // flips applied
        sf::Time duration;
    };
    struct AnimatedTile {
        std::size_t tile = 0;  // index into tiles
        std::vector<Frame> frames;
    };

    void draw(sf::RenderTarget& target) override;
    void update(sf::Time dt) override;

    // Draw calls one frame of this layer takes.
    std::size_t drawCalls();

    // Holds the texture as long as the renderer lives; once per texture.
    void keepTexture(std::shared_ptr<const sf::Texture> texture);

    std::vector<sf::Sprite> tiles;
    // How tiles mix with what is below them; pictures made on a transparent canvas may keep
    // colours premultiplied by alpha.
    sf::BlendMode blendMode = sf::BlendAlpha;
    // Left at identity: it, not the owner's transform, places the tiles.
    sf::Transformable transform;
    std::vector<std::shared_ptr<const sf::Texture>> textures;
    std::vector<AnimatedTile> animatedTiles;

private:
    struct Batch {
        const sf::Texture* texture = nullptr;
        sf::VertexArray vertices{sf::Triangles};
    };

    // inset: texels each texture rectangle is pulled in by (see draw).
    void batchTilesIfChanged(float inset);

    std::vector<Batch> batches_;
    std::size_t batchedTiles_ = 0;
    bool framesChanged_ = false;
    float inset_ = 0.f;
    sf::Time clock_;
};
