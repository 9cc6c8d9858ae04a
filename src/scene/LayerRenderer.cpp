#include "scene/LayerRenderer.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <algorithm>

namespace {

// The sprite's four corners as two triangles, split along the same diagonal as the
// triangle strip sf::Sprite draws, so each pixel samples the texture as it did.
void appendSprite(const sf::Sprite& sprite, sf::VertexArray& vertices) {
    const sf::FloatRect bounds = sprite.getLocalBounds();
    const sf::IntRect rect = sprite.getTextureRect();
    const auto left = static_cast<float>(rect.left);
    const auto top = static_cast<float>(rect.top);
    const float right = left + static_cast<float>(rect.width);
    const float bottom = top + static_cast<float>(rect.height);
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
    batchTilesIfChanged();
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
    batchTilesIfChanged();
    return batches_.size();
}

void LayerRenderer::batchTilesIfChanged() {
    if (batchedTiles_ == tiles.size() && !framesChanged_) {
        return;
    }
    framesChanged_ = false;
    batches_.clear();
    for (const sf::Sprite& tile : tiles) {
        // A sprite without a texture draws nothing.
        if (tile.getTexture() == nullptr) {
            continue;
        }
        if (batches_.empty() || batches_.back().texture != tile.getTexture()) {
            batches_.push_back(Batch{tile.getTexture(), sf::VertexArray(sf::Triangles)});
        }
        appendSprite(tile, batches_.back().vertices);
    }
    batchedTiles_ = tiles.size();
}

void LayerRenderer::keepTexture(std::shared_ptr<const sf::Texture> texture) {
    if (std::find(textures.begin(), textures.end(), texture) == textures.end()) {
        textures.push_back(std::move(texture));
    }
}
