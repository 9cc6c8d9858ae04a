#pragma once

#include "PixelCanvas.hpp"

// Tile numbers in "Textures/crypt-tiles.png" (8 columns of 16 x 16 tiles, 10 rows), counted row by
// row from 0; in the level the first tile is global tile 1.
namespace tile {
// Four flagstone patterns in each of three lights: dusk, candle-warm and candle-lit.
constexpr int floorDusk = 0;
constexpr int floorWarm = 4;
constexpr int floorLit = 8;
constexpr int wallTop = 12;
constexpr int wallTopWorn = 13;
constexpr int wallFace = 14;
constexpr int wallFaceChained = 15;
constexpr int wallTopEdgeEast = 16;   // the left wall, its edge toward the floor on the right
constexpr int wallTopEdgeWest = 17;   // the right wall
constexpr int wallTopEdgeNorth = 18;  // the bottom wall
constexpr int wallTopCorner = 19;
constexpr int wallFaceLeftEnd = 20;
constexpr int wallFaceRightEnd = 21;
// See-through overlays for the layer above the floor.
constexpr int shadowFromNorth = 22;
constexpr int shadowFromWest = 23;
constexpr int shadowFromEast = 24;
constexpr int bloodStain = 25;
constexpr int bones = 26;
constexpr int skull = 27;
constexpr int cracks = 28;
constexpr int rubble = 29;
constexpr int cobwebNorthWest = 30;
constexpr int cobwebNorthEast = 31;
// The ossuary wall where bats are delivered.
constexpr int ossuaryTopLeft = 32;
constexpr int ossuaryTop = 33;
constexpr int ossuaryTopRight = 34;
constexpr int ossuaryFaceLeft = 35;
constexpr int ossuaryFace = 36;
constexpr int ossuaryFaceBloody = 37;
constexpr int ossuaryFaceRight = 38;
constexpr int bloodDrips = 39;
// The pit the bats come out of, 2 x 2 tiles.
constexpr int pitTopLeft = 40;
constexpr int pitTopRight = 41;
constexpr int pitBottomLeft = 42;
constexpr int pitBottomRight = 43;
constexpr int pillar = 44;
constexpr int pillarShadow = 45;
constexpr int designerMark = 46;  // only for the "Don't include" layer
constexpr int floorRune = 47;
// A pool of candle light, 5 x 5 tiles counted row by row, for a layer above the floor.
constexpr int lightPool = 48;
constexpr int lightPoolSide = 5;
constexpr int count = 73;
}  // namespace tile

// 128 x 160: the crypt's tiles.
PixelCanvas makeCryptTiles();
