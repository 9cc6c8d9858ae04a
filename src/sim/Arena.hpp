#pragma once

#include <SFML/System/Vector2.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "physics/ShapeSnapshot.hpp"

namespace sim {

// Collision layers. Everything else is on `otherLayer`: plain walls, spawn
// points, knives, the pentagram.
namespace layer {
constexpr int map = 1;
constexpr int birdWall = 2;
constexpr int player = 8;
constexpr int bird = 10;
constexpr int other = 13;
}  // namespace layer

inline constexpr std::uint32_t layerBit(int layer) {
    return std::uint32_t{1} << static_cast<unsigned>(layer);
}

// The level's pentagram "speed" when it gives none, in pixels per second:
// the match's routes are timed for it.
constexpr float standardPentagramSpeed = 50.f;
// The fastest a level may set: its fast routes then cross the arena in a
// fifth of a second. Far faster, the steps grow so long that float positions
// lose their way.
constexpr int maxPentagramSpeed = 10'000;

// One immovable shape of the level, with what the actors make of touching it.
struct ArenaShape {
    ShapeSnapshot shape;
    // Around the shape, for a quick test before the exact one.
    sf::FloatRect bounds;
    int layer = layer::other;
    // layerBit of each layer this shape never touches.
    std::uint32_t ignoredLayers = 0;
    // Solid, or a trigger that only tells.
    bool solid = true;
    // "Bird Wall": a carried bat delivered into it scores.
    bool birdWall = false;
    // "No Point Wall": a bat that touches it is gone without points.
    bool noPointWall = false;
    // Knives end at these.
    bool knifeWall = false;
    bool knifeEnd = false;
    // A spawn point: free bats pass through it, knives end in it.
    bool spawn = false;
};

// Where a player starts and its circle.
struct PlayerStart {
    sf::Vector2f position;
    // The circle's bounding square starts at position + circleOffset.
    sf::Vector2f circleOffset;
    float radius = 0.f;
    float inverseMass = 1.f;
};

// Everything of a level that the match plays on and that never changes
// during it, in window pixels.
struct Arena {
    // Where the arena came from, for messages.
    std::string name;
    std::vector<ArenaShape> shapes;
    // In slot order.
    std::vector<PlayerStart> players;
    sf::Vector2f pentagramStart;
    // The "Pentagram Point" objects in the level's order.
    std::vector<sf::Vector2f> pentagramPoints;
    // How fast the pentagram's slow routes go, pixels per second.
    float pentagramSpeed = standardPentagramSpeed;

    // Fills bounds from the shapes; call once the shapes are in.
    void computeBounds();
};

}  // namespace sim
