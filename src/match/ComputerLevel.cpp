/*
 * Keeps one table of computer strengths, built on the first call of all() and shared from then on,
 * and looks levels up in it by exact name.
 */
#include "match/ComputerLevel.hpp"

#include <stdexcept>

const std::vector<ComputerLevel>& ComputerLevel::all() {
    static const std::vector<ComputerLevel> levels = {
        {"easy", 2.0f, 30.f, 6.f, 0, 1},
        {"normal", 0.7f, 20.f, 3.5f, 4, 3},
        {"hard", 0.f, 0.f, 0.f, 8, 6},
    };
    return levels;
}

const ComputerLevel& ComputerLevel::named(const std::string& name) {
    std::string known;
    for (const ComputerLevel& level : all()) {
        if (level.name == name) {
            return level;
        }
        // Gathered along the way for the error text: "easy, normal, hard".
        known += (known.empty() ? "" : ", ") + level.name;
    }
    throw std::invalid_argument("unknown computer level \"" + name + "\" (known: " + known + ")");
}
