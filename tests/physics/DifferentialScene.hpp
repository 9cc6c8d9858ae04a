#pragma once

#include <string>
#include <vector>

// A random physics scene, rebuilt identically from its seed, that runs a
// number of frames with either the game's detector or the plain all-pairs
// reference, and records everything the physics produced.
namespace differential {

enum class Detector { Game, AllPairs };

struct SceneOptions {
    unsigned int seed = 1;
    int objects = 60;
    int frames = 120;
    // Shapes follow their owners in every n-th frame only; in between the
    // owners (the circles' centres against polygons) drift away from them.
    int followEvery = 1;
    // Adds shapes with coordinates that are not finite or very large.
    bool degenerate = false;
};

// One line per event, floats as bit patterns: every notification in call
// order with the number of contacts recorded at that moment, every pass's
// contacts in order, and every body's position and velocity after each step.
std::vector<std::string> run(const SceneOptions& options, Detector detector);

}  // namespace differential
