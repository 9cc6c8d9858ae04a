#pragma once

#include <string>
#include <vector>

// How well the computer opponent plays: how slowly it reacts, how wide its
// aim strays and how often it may throw. "hard" is the match bot at its best.
struct ComputerLevel {
    std::string name;
    // It re-decides only this often and holds its controls in between; 0: every frame.
    float reactionSeconds = 0.f;
    // Each aim turns by a random angle up to this, either way.
    float aimErrorDegrees = 0.f;
    // The least time between two of its throws, beyond the player's own cooldown.
    float throwPauseSeconds = 0.f;
    // Followers it gathers before it lines them up for one throw; 0: it
    // never waits for a swarm.
    int swarm = 0;
    // The least points a throw along the way must bring.
    int leastPoints = 1;

    // "easy", "normal" and "hard", weakest first.
    static const std::vector<ComputerLevel>& all();
    // Throws std::invalid_argument naming an unknown level and the known ones.
    static const ComputerLevel& named(const std::string& name);
    static const ComputerLevel& strongest() { return all().back(); }
};
