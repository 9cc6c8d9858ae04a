#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/LogicalControls.hpp"
#include "level/LevelArena.hpp"
#include "replay/MatchReplayRecorder.hpp"
#include "sim/Simulation.hpp"

// A simulated match played by a fixed script: both players walk, aim (one
// with a stick, one with a pointer), throw and dash, so that a changed input
// shows in the world soon after.
class ScriptedMatch {
public:
    static sim::MatchSimulation::Inputs inputsAt(std::uint32_t frame) {
        sim::MatchSimulation::Inputs inputs{};
        const auto step = [frame](std::uint32_t period, int size) {
            return static_cast<std::int8_t>((static_cast<int>(frame / period % 3) - 1) * size);
        };
        sim::SlotInput& first = inputs[0];
        first.axes[controls::moveXAxis] = step(37, 100);
        first.axes[controls::moveYAxis] = step(53, 80);
        first.axes[controls::aimXAxis] = step(29, 100);
        first.axes[controls::aimYAxis] = step(41, -100);
        first.held =
            static_cast<std::uint16_t>((frame % 45 < 5 ? 1u << controls::throwButton : 0u) |
                                       ((frame + 65) % 130 < 3 ? 1u << controls::dashButton : 0u));
        sim::SlotInput& second = inputs[1];
        second.axes[controls::moveXAxis] = step(31, -90);
        second.axes[controls::moveYAxis] = step(47, 100);
        second.aimsAtPoint = true;
        second.aimX = static_cast<std::int16_t>(100 + frame % 600);
        second.aimY = static_cast<std::int16_t>(500 - frame % 400);
        second.held =
            static_cast<std::uint16_t>((frame % 60 < 4 ? 1u << controls::throwButton : 0u) |
                                       ((frame + 85) % 170 < 2 ? 1u << controls::dashButton : 0u));
        return inputs;
    }

    static std::shared_ptr<const sim::Arena> arena(const std::string& levelPath) {
        return std::make_shared<const sim::Arena>(LevelArena::read(levelPath));
    }

    // Plays `frames` frames of the match (all of it when more) and records
    // each; the recorder is left to finish it.
    static std::unique_ptr<sim::MatchSimulation> play(MatchReplayRecorder& recorder,
                                                      const std::string& levelPath,
                                                      const sim::MatchConfig& config,
                                                      std::uint32_t frames) {
        auto simulation = std::make_unique<sim::MatchSimulation>(arena(levelPath), config);
        recorder.start(levelPath, config, {"keyboard and mouse", "Xbox 360 Controller"});
        for (std::uint32_t frame = 0; frame < frames && !simulation->over(); ++frame) {
            const sim::MatchSimulation::Inputs inputs = inputsAt(frame);
            simulation->advance(inputs);
            recorder.recordFrame(inputs, *simulation);
        }
        return simulation;
    }
};
