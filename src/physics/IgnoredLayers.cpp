/*
 * Both edits search the body's list first, so repeated calls change nothing more, and one stop
 * undoes any number of earlier ignores made through here.
 */
#include "physics/IgnoredLayers.hpp"

#include <algorithm>

#include "physics/RigidBody.hpp"

void ignoreLayer(RigidBody& body, int layer) {
    auto& layers = body.ignoredLayers;
    if (std::find(layers.begin(), layers.end(), layer) == layers.end()) {
        layers.push_back(layer);
    }
}

void stopIgnoringLayer(RigidBody& body, int layer) {
    auto& layers = body.ignoredLayers;
    const auto found = std::find(layers.begin(), layers.end(), layer);
    if (found != layers.end()) {
        layers.erase(found);
    }
}
