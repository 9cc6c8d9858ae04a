#pragma once

#include <memory>
#include <string>

#include "level/LevelArena.hpp"
#include "sim/Simulation.hpp"
#include "support/RealAssets.hpp"

// The game's arenas as the simulation plays them, read once per test program.
inline std::shared_ptr<const sim::Arena> gameArena(const std::string& file = "Cloister.tmx") {
    return std::make_shared<const sim::Arena>(LevelArena::read(RealAssets::path(file)));
}
