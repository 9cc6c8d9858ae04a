#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ArenaShapes.hpp"
#include "core/LogicalControls.hpp"
#include "sim/Simulation.hpp"

// Small helpers for the simulation's tests: inputs, matches and bats set
// where a test needs them.
namespace simtest {

using Inputs = sim::MatchSimulation::Inputs;
using Kind = sim::MatchEvent::Kind;

constexpr std::uint16_t throwBit = 1u << controls::throwButton;
constexpr std::uint16_t dashBit = 1u << controls::dashButton;

inline sim::SlotInput moving(int moveX, int moveY, std::uint16_t held = 0) {
    sim::SlotInput input;
    input.axes[controls::moveXAxis] = static_cast<std::int8_t>(moveX);
    input.axes[controls::moveYAxis] = static_cast<std::int8_t>(moveY);
    input.held = held;
    return input;
}

inline sim::SlotInput aiming(int aimX, int aimY, std::uint16_t held = 0) {
    sim::SlotInput input;
    input.axes[controls::aimXAxis] = static_cast<std::int8_t>(aimX);
    input.axes[controls::aimYAxis] = static_cast<std::int8_t>(aimY);
    input.held = held;
    return input;
}

// The first slot does this; the others stand still.
inline Inputs first(const sim::SlotInput& input) {
    Inputs inputs{};
    inputs[0] = input;
    return inputs;
}

inline sim::MatchConfig config(int seconds = 120, std::uint32_t seed = 1) {
    sim::MatchConfig config;
    config.seed = seed;
    config.frames = sim::matchFrames(seconds);
    return config;
}

inline void play(sim::MatchSimulation& match, int frames, const Inputs& inputs = {}) {
    for (int i = 0; i < frames; ++i) {
        match.advance(inputs);
    }
}

inline int count(const std::vector<sim::MatchEvent>& events, Kind kind) {
    return static_cast<int>(std::count_if(
        events.begin(), events.end(), [kind](const sim::MatchEvent& e) { return e.kind == kind; }));
}

inline int aliveBirds(const sim::MatchState& state) {
    return static_cast<int>(std::count_if(state.birds.begin(), state.birds.end(),
                                          [](const sim::BirdState& b) { return b.alive; }));
}

// A bat made by the match in the next frame (the spawn attempt made due),
// then set at `position`. Parked: it chases no one and keeps still there
// unless something moves it.
inline int spawnParkedBird(sim::MatchSimulation& match, sf::Vector2f position) {
    const std::uint32_t serial = match.state().birdsMade;
    match.editState().framesSinceSpawn = 100000;
    match.advance({});
    for (std::size_t i = 0; i < match.state().birds.size(); ++i) {
        sim::BirdState& bird = match.editState().birds[i];
        if (bird.alive && bird.serial == serial) {
            bird.body.position = position;
            bird.target = position;
            bird.direction = {0.f, 0.f};
            bird.chasing = true;
            bird.prey = -1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// An empty arena of the game's size, players at (400, 540) and (1500, 540),
// the first level's pentagram points; tests add the shapes they need.
inline std::shared_ptr<sim::Arena> openArena() {
    auto arena = std::make_shared<sim::Arena>();
    arena->name = "open";
    arena->players = {arenashapes::playerStart({400.f, 540.f}, 22.5f),
                      arenashapes::playerStart({1500.f, 540.f}, 22.5f)};
    arena->pentagramStart = {30.f, 1050.f};
    arena->pentagramPoints = {{480.f, 270.f},  {960.f, 240.f}, {1440.f, 270.f},
                              {1440.f, 750.f}, {960.f, 780.f}, {480.f, 750.f}};
    arena->computeBounds();
    return arena;
}

}  // namespace simtest
