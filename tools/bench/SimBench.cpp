#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "Hunters.hpp"
#include "level/LevelArena.hpp"
#include "sim/Simulation.hpp"

namespace {

constexpr int matchSeconds = 120;
constexpr std::uint32_t seed = 17;

// One 120 s match on the first level, its inputs and every frame's saved
// state kept: played by the seeded hunters, or by nobody (the bats then
// gather up to their cap of 25 and stay).
struct RecordedMatch {
    std::shared_ptr<const sim::Arena> arena;
    sim::MatchConfig config;
    std::vector<sim::MatchSimulation::Inputs> inputs;
    // saved[f]: the state after frame f; saved[0] the start.
    std::vector<std::vector<std::uint8_t>> saved;
    std::uint32_t fullestFrame = 0;
    int fullestBirds = 0;
    int fullestKnives = 0;

    explicit RecordedMatch(bool hunted) {
        arena = std::make_shared<const sim::Arena>(
            LevelArena::read(VESPERKIN_SOURCE_DIR "/assets/Cloister.tmx"));
        config.seed = seed;
        config.frames = sim::matchFrames(matchSeconds);
        sim::MatchSimulation match(arena, config);
        const synccheck::InputProducer produce =
            hunted ? synccheck::hunters(seed)
                   : [](const sim::MatchSimulation&) { return sim::MatchSimulation::Inputs{}; };
        saved.emplace_back();
        match.save(saved.back());
        while (!match.over()) {
            inputs.push_back(produce(match));
            match.advance(inputs.back());
            saved.emplace_back();
            match.save(saved.back());
            note(match.state());
        }
    }

    void note(const sim::MatchState& state) {
        const auto birds =
            static_cast<int>(std::count_if(state.birds.begin(), state.birds.end(),
                                           [](const sim::BirdState& b) { return b.alive; }));
        const auto knives =
            static_cast<int>(std::count_if(state.knives.begin(), state.knives.end(),
                                           [](const sim::KnifeState& k) { return k.alive; }));
        if (birds + knives > fullestBirds + fullestKnives) {
            fullestFrame = state.frame;
            fullestBirds = birds;
            fullestKnives = knives;
        }
    }
};

// 0: the hunters' match, 1: nobody's.
const RecordedMatch& recorded(int which) {
    static const RecordedMatch hunted(true);
    static const RecordedMatch idle(false);
    return which == 0 ? hunted : idle;
}

sim::MatchSimulation atFullest(const RecordedMatch& r) {
    sim::MatchSimulation match(r.arena, r.config);
    match.load(r.saved[r.fullestFrame]);
    return match;
}

void fullestCounters(benchmark::State& state, const RecordedMatch& r) {
    state.counters["bytes"] = static_cast<double>(r.saved[r.fullestFrame].size());
    state.counters["frame"] = r.fullestFrame;
    state.counters["bats"] = r.fullestBirds;
    state.counters["knives"] = r.fullestKnives;
}

// The saved state at the fullest frame of the match: its size is the
// counter "bytes" (the state is fixed in size, so every frame's is the same).
void SimSave(benchmark::State& state) {
    const RecordedMatch& r = recorded(static_cast<int>(state.range(0)));
    const sim::MatchSimulation match = atFullest(r);
    std::vector<std::uint8_t> bytes;
    match.save(bytes);
    for (auto _ : state) {
        match.save(bytes);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    fullestCounters(state, r);
}
BENCHMARK(SimSave)->Arg(0)->Arg(1);

void SimLoad(benchmark::State& state) {
    const RecordedMatch& r = recorded(static_cast<int>(state.range(0)));
    sim::MatchSimulation match = atFullest(r);
    const std::vector<std::uint8_t>& bytes = r.saved[r.fullestFrame];
    for (auto _ : state) {
        match.load(bytes);
        benchmark::ClobberMemory();
    }
    fullestCounters(state, r);
}
BENCHMARK(SimLoad)->Arg(0)->Arg(1);

// One frame, averaged over the whole match: every iteration plays the next
// frame, and the match starts again from its first once it is over.
void SimFrame(benchmark::State& state) {
    const RecordedMatch& r = recorded(static_cast<int>(state.range(0)));
    auto match = std::make_unique<sim::MatchSimulation>(r.arena, r.config);
    std::size_t frame = 0;
    for (auto _ : state) {
        if (frame == r.inputs.size()) {
            state.PauseTiming();
            match = std::make_unique<sim::MatchSimulation>(r.arena, r.config);
            frame = 0;
            state.ResumeTiming();
        }
        match->advance(r.inputs[frame++]);
        benchmark::ClobberMemory();
    }
    state.counters["frames_per_match"] = static_cast<double>(r.inputs.size());
}
BENCHMARK(SimFrame)->Arg(0)->Arg(1);

// A rollback of 8 frames: the state of 8 frames before loaded, and those 8
// frames played again; from every frame of the match in turn.
void SimRollback8(benchmark::State& state) {
    const RecordedMatch& r = recorded(static_cast<int>(state.range(0)));
    sim::MatchSimulation match(r.arena, r.config);
    std::size_t from = 0;
    for (auto _ : state) {
        if (from + 8 >= r.inputs.size()) {
            from = 0;
        }
        match.load(r.saved[from]);
        for (std::size_t f = from; f < from + 8; ++f) {
            match.advance(r.inputs[f]);
        }
        benchmark::ClobberMemory();
        ++from;
    }
}
BENCHMARK(SimRollback8)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
