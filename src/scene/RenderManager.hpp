#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <array>
#include <vector>

class RenderComponent;

// The 100 draw layers. Layers hold plain pointers: components enter and
// leave through their own enable and disable callbacks.
class RenderManager {
public:
    static constexpr int layerCount = 100;

    static RenderManager& instance();

    // Appends the component to the layer and returns the layer it went into;
    // an index outside 0 to 99 is clamped rather than written out of bounds.
    int add(RenderComponent* component, int layer);
    // Removes the first occurrence from that layer; nothing if it is not there.
    void remove(RenderComponent* component, int layer);
    // Stable sort of every layer by the owners' y: lower objects are drawn later.
    void sortLayers();
    // Draws layers 0 to 99, in their sorted order, skipping invisible components.
    void draw(sf::RenderTarget& target);
    void reset();

    std::array<std::vector<RenderComponent*>, layerCount> layers;
    // How far the moving objects are drawn between the last two simulation
    // frames: 1 draws them where they are (60 Hz and slower displays).
    float blend = 1.f;
    // How far the whole scene is drawn from its place (a shake of the screen).
    sf::Vector2f offset;

private:
    RenderManager() = default;
};
