#pragma once

class RigidBody;

// The body's ignored layers stay free of duplicates: a layer is appended only
// when no entry equals it.
void ignoreLayer(RigidBody& body, int layer);
// Removes the first entry equal to the layer, if any.
void stopIgnoringLayer(RigidBody& body, int layer);
