#include "scene/LayerRenderer.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <algorithm>

namespace {

// Texels. Scaled, a tile's edge can fall on a pixel's centre, whose sample
// then rounds as often into the neighbouring tile of the sheet as into its
// own: a faint line of another tile's colour. Drawn inset by this much, every
// sample stays inside the tile's own rectangle. At the picture's own size the
// level puts tile edges on quarter pixels, never on a pixel's centre, and the
// tiles are drawn exactly as placed.
constexpr float scaledInset = 1.f / 32.f;

bool drawnAtOwnSize(const sf::RenderTarget& target) {
    const sf::View& view = target.getView();
    const sf::IntRect area = target.getViewport(view);
    return view.getRotation() == 0.f && static_cast<float>(area.width) == view.getSize().x &&
           static_cast<float>(area.height) == view.getSize().y;
}

// The sprite's four corners as two triangles, split along the same diagonal as the
// triangle strip sf::Sprite draws, so each pixel samples the texture as it did; its
// texture rectangle pulled in by inset texels on every side (mirrored ones too).
void appendSprite(const sf::Sprite& sprite, float inset, sf::VertexArray& vertices) {
    const sf::FloatRect bounds = sprite.getLocalBounds();
    const sf::IntRect rect = sprite.getTextureRect();
    const float insetX = rect.width < 0 ? -inset : inset;
    const float insetY = rect.height < 0 ? -inset : inset;
    const float left = static_cast<float>(rect.left) + insetX;
    const float top = static_cast<float>(rect.top) + insetY;
    const float right = static_cast<float>(rect.left + rect.width) - insetX;
    const float bottom = static_cast<float>(rect.top + rect.height) - insetY;
    const sf::Transform& place = sprite.getTransform();
    const sf::Color colour = sprite.getColor();

    const sf::Vertex corners[4] = {
        {place.transformPoint(0, 0), colour, {left, top}},
        {place.transformPoint(0, bounds.height), colour, {left, bottom}},
        {place.transformPoint(bounds.width, 0), colour, {right, top}},
        {place.transformPoint(bounds.width, bounds.height), colour, {right, bottom}},
    };
    for (int index : {0, 1, 2, 2, 1, 3}) {
        vertices.append(corners[index]);
    }
}

}  // namespace

void LayerRenderer::draw(sf::RenderTarget& target) {
    batchTilesIfChanged(drawnAtOwnSize(target) ? 0.f : scaledInset);
    sf::RenderStates states(transform.getTransform());
    states.blendMode = blendMode;
    for (const Batch& batch : batches_) {
        states.texture = batch.texture;
        target.draw(batch.vertices, states);
    }
}

void LayerRenderer::update(sf::Time dt) {
    if (animatedTiles.empty()) {
        return;
    }
    clock_ += dt;
    for (const AnimatedTile& animated : animatedTiles) {
        sf::Time total;
        for (const Frame& frame : animated.frames) {
            total += frame.duration;
        }
        if (total <= sf::Time::Zero || animated.tile >= tiles.size()) {
            continue;
        }
        sf::Time into = sf::microseconds(clock_.asMicroseconds() % total.asMicroseconds());
        for (const Frame& frame : animated.frames) {
            if (into < frame.duration) {
                sf::Sprite& sprite = tiles[animated.tile];
                if (sprite.getTextureRect() != frame.textureRect) {
                    sprite.setTextureRect(frame.textureRect);
                    framesChanged_ = true;
                }
                break;
            }
            into -= frame.duration;
        }
    }
}

std::size_t LayerRenderer::drawCalls() {
    batchTilesIfChanged(inset_);
    return batches_.size();
}

void LayerRenderer::batchTilesIfChanged(float inset) {
    if (batchedTiles_ == tiles.size() && !framesChanged_ && inset == inset_) {
        return;
    }
    framesChanged_ = false;
    inset_ = inset;
    batches_.clear();
    for (const sf::Sprite& tile : tiles) {
        // A sprite without a texture draws nothing.
        if (tile.getTexture() == nullptr) {
            continue;
        }
        if (batches_.empty() || batches_.back().texture != tile.getTexture()) {
            batches_.push_back(Batch{tile.getTexture(), sf::VertexArray(sf::Triangles)});
        }
        appendSprite(tile, inset, batches_.back().vertices);
    }
    batchedTiles_ = tiles.size();
}

void LayerRenderer::keepTexture(std::shared_ptr<const sf::Texture> texture) {
    if (std::find(textures.begin(), textures.end(), texture) == textures.end()) {
        textures.push_back(std::move(texture));
    }
}
