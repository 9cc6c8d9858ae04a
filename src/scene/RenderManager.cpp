/*
 * Keeps one list of components per layer and paints the lists from first to last. A component
 * stores the index that add() returns and gives it back to remove(), so both reach the same list
 * even when the asked layer was clamped. draw() sorts the lists in place before painting, so depth
 * follows the owners as they move.
 */
#include "scene/RenderManager.hpp"

#include <algorithm>

#include "scene/GameObject.hpp"
#include "scene/RenderComponent.hpp"

RenderManager& RenderManager::instance() {
    // Never destroyed: objects still live when the program ends are deleted
    // among the exit-time cleanups, possibly after this one would have gone,
    // and their components leave their layers as they go.
    static RenderManager* const manager = new RenderManager();
    return *manager;
}

int RenderManager::add(RenderComponent* component, int layer) {
    const int index = std::clamp(layer, 0, layerCount - 1);
    layers[static_cast<std::size_t>(index)].push_back(component);
    return index;
}

void RenderManager::remove(RenderComponent* component, int layer) {
    if (layer < 0 || layer >= layerCount) {
        return;
    }
    auto& entries = layers[static_cast<std::size_t>(layer)];
    auto found = std::find(entries.begin(), entries.end(), component);
    if (found != entries.end()) {
        entries.erase(found);
    }
}

void RenderManager::sortLayers() {
    for (auto& entries : layers) {
        // Being stable, the sort leaves owners at equal y in their previous order, so they do not
        // swap from frame to frame.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const RenderComponent* a, const RenderComponent* b) {
                             return a->gameObject->getPosition().y < b->gameObject->getPosition().y;
                         });
    }
}

void RenderManager::draw(sf::RenderTarget& target) {
    sortLayers();
    const sf::View shown = target.getView();
    if (offset != sf::Vector2f()) {
        sf::View moved = shown;
        // The view moves against the offset: with an offset of (10, 0) it goes 10 left, so
        // everything appears 10 further right.
        moved.move(-offset);
        target.setView(moved);
    }
    for (auto& entries : layers) {
        for (RenderComponent* component : entries) {
            if (component->visible) {
                component->draw(target);
            }
        }
    }
    target.setView(shown);
}

void RenderManager::reset() {
    // Components are not told: one that still counts itself as entered must leave its layer before
    // onEnable() adds it again.
    for (auto& entries : layers) {
        entries.clear();
    }
    blend = 1.f;
    offset = {};
}
