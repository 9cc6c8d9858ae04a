#include <benchmark/benchmark.h>

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/OpenGL.hpp>
#include <cstdlib>
#include <fstream>
#include <string>

#include "MapPreview.hpp"
#include "scene/LayerRenderer.hpp"

namespace {

// The map named by TILE_BENCH_MAP (tileset images beside it), else the shipped level when the
// source tree has one, else a fixture of the same size; its tile layers are drawn into a
// target of the game's window size.
struct Level {
    Level() {
        const std::string root = VESPERKIN_SOURCE_DIR;
        const std::string shipped = root + "/assets/Map.tmx";
        if (const char* chosen = std::getenv("TILE_BENCH_MAP")) {
            description = chosen;
            scene = loadTileLayers(chosen, "");
        } else if (std::ifstream(shipped)) {
            description = "assets/Map.tmx";
            scene = loadTileLayers(shipped, root + "/assets/");
        } else {
            description = "tools/bench/fixtures/arena.tmx (no assets/Map.tmx)";
            scene = loadTileLayers(root + "/tools/bench/fixtures/arena.tmx", "");
        }
        window.create(1920, 1080);
    }

    std::string description;
    TileLayerScene scene;
    sf::RenderTexture window;
};

Level& level() {
    static Level loaded;
    return loaded;
}

void report(benchmark::State& state, const Level& shown, double drawCalls) {
    double tiles = 0;
    for (const LayerRenderer* layer : shown.scene.layers) {
        tiles += static_cast<double>(layer->tiles.size());
    }
    state.counters["layers"] = static_cast<double>(shown.scene.layers.size());
    state.counters["tiles"] = tiles;
    state.counters["draw_calls"] = drawCalls;
    state.SetLabel(shown.description);
}

// glFinish: the frame's time includes the drawing itself, not only handing it to the driver.

// One frame drawn the way tile layers were drawn before batching: one draw call per sprite.
void TileFrameSpriteBySprite(benchmark::State& state) {
    Level& shown = level();
    double drawCalls = 0;
    for (auto _ : state) {
        shown.window.clear();
        drawCalls = 0;
        for (const LayerRenderer* layer : shown.scene.layers) {
            const sf::RenderStates states(layer->transform.getTransform());
            for (const sf::Sprite& tile : layer->tiles) {
                shown.window.draw(tile, states);
                ++drawCalls;
            }
        }
        glFinish();
    }
    report(state, shown, drawCalls);
}

// One frame as LayerRenderer draws it now.
void TileFrameBatched(benchmark::State& state) {
    Level& shown = level();
    double drawCalls = 0;
    for (LayerRenderer* layer : shown.scene.layers) {
        drawCalls += static_cast<double>(layer->drawCalls());
    }
    for (auto _ : state) {
        shown.window.clear();
        for (LayerRenderer* layer : shown.scene.layers) {
            layer->draw(shown.window);
        }
        glFinish();
    }
    report(state, shown, drawCalls);
}

BENCHMARK(TileFrameSpriteBySprite)->Unit(benchmark::kMicrosecond);
BENCHMARK(TileFrameBatched)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
