#include "match/ComputerLevel.hpp"

#include <stdexcept>

const std::vector<ComputerLevel>& ComputerLevel::all() {
    static const std::vector<ComputerLevel> levels = {
        {"easy", 2.0f, 30.f, 6.f},
        {"normal", 0.25f, 10.f, 1.2f},
        {"hard", 0.f, 0.f, 0.f},
    };
    return levels;
}

const ComputerLevel& ComputerLevel::named(const std::string& name) {
    std::string known;
    for (const ComputerLevel& level : all()) {
        if (level.name == name) {
            return level;
        }
        known += (known.empty() ? "" : ", ") + level.name;
    }
    throw std::invalid_argument("unknown computer level \"" + name + "\" (known: " + known + ")");
}
