#include <benchmark/benchmark.h>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>
#include <array>
#include <memory>
#include <string>

#include "core/SoundManager.hpp"
#include "level/LevelArena.hpp"
#include "match/ComputerPlayer.hpp"
#include "match/MatchEffects.hpp"
#include "sim/Simulation.hpp"

namespace {

// A whole match of two "hard" computers on the shipped arena, its events fed
// to the match screen's effects frame by frame; kept: the effects as they
// were at the frame with the most particles.
struct BusiestFrame {
    BusiestFrame() {
        // The effects' sounds play nothing here: each name holds a silent buffer.
        for (const char* name : {"dash", "knife", "hit", "blood", "tripled", "tick"}) {
            auto silent = std::make_unique<sf::SoundBuffer>();
            const sf::Int16 samples[64] = {};
            silent->loadFromSamples(samples, 64, 1, 44100);
            SoundManager::instance().buffers[name] = std::move(silent);
        }
        const std::string arenaFile = std::string(VESPERKIN_SOURCE_DIR) + "/assets/Cloister.tmx";
        sim::MatchConfig config;
        config.seed = 5;
        config.frames = sim::matchFrames(120);
        sim::MatchSimulation match(std::make_shared<const sim::Arena>(LevelArena::read(arenaFile)),
                                   config);
        std::array<ComputerPlayer, 2> computers{
            ComputerPlayer(0, ComputerLevel::named("hard"), 11),
            ComputerPlayer(1, ComputerLevel::named("hard"), 12)};
        MatchEffects effects;
        effects.start({});
        while (!match.over()) {
            sim::MatchSimulation::Inputs inputs{};
            inputs[0] = computers[0].input(match, computers[1].targetId());
            inputs[1] = computers[1].input(match, computers[0].targetId());
            match.advance(inputs);
            effects.play(match.state(), match.events());
            if (effects.particles().count() > busiest.particles().count()) {
                busiest = effects;
                frame = match.state().frame;
            }
        }
        effects.clear();
        target.create(1920, 1080);
    }

    MatchEffects busiest;
    std::uint32_t frame = 0;
    sf::RenderTexture target;
};

BusiestFrame& busiest() {
    static BusiestFrame found;
    return found;
}

// The particles of the busiest frame drawn over a cleared picture of the
// window's size and finished (glFinish), so the time is the drawing's.
void ParticlesAtTheBusiestFrame(benchmark::State& state) {
    BusiestFrame& shown = busiest();
    for (auto _ : state) {
        shown.target.clear();
        shown.busiest.draw(shown.target);
        glFinish();
    }
    state.counters["particles"] = static_cast<double>(shown.busiest.particles().count());
    state.counters["frame"] = static_cast<double>(shown.frame);
}

// The same particles moved on by a frame, as every simulation frame does.
void ParticleStepAtTheBusiestFrame(benchmark::State& state) {
    BusiestFrame& shown = busiest();
    for (auto _ : state) {
        ParticleField field = shown.busiest.particles();
        field.step(1.f / 60.f);
        benchmark::DoNotOptimize(field.count());
    }
    state.counters["particles"] = static_cast<double>(shown.busiest.particles().count());
}

// A full field, the most there can ever be.
void FullFieldDraw(benchmark::State& state) {
    BusiestFrame& shown = busiest();
    MatchEffects full;
    full.start({});
    ParticleField::Particle p;
    p.life = 100.f;
    p.length = 10.f;
    p.width = 4.f;
    for (std::size_t i = 0; i < ParticleField::capacity; ++i) {
        p.position = {static_cast<float>(i % 64) * 30.f, static_cast<float>(i / 64) * 30.f};
        p.bright = i % 4 == 0;
        full.particles().add(p);
    }
    for (auto _ : state) {
        shown.target.clear();
        full.draw(shown.target);
        glFinish();
    }
    state.counters["particles"] = static_cast<double>(full.particles().count());
    full.clear();
}

}  // namespace

BENCHMARK(ParticlesAtTheBusiestFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticleStepAtTheBusiestFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(FullFieldDraw)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
