#pragma once

// The game's collision layers in one place. Everything else keeps
// RigidBody::defaultLayer (13): walls, spawn points, knives, the pentagram.
namespace collisionlayer {

// The level's own body during a match.
constexpr int map = 1;
constexpr int birdWall = 2;
constexpr int player = 8;
constexpr int bird = 10;

}  // namespace collisionlayer
