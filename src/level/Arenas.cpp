/*
 * Keeps the selectable levels and the index of the chosen one.
 */
#include "level/Arenas.hpp"

#include <filesystem>

#include "scene/AssetFolder.hpp"

Arenas& Arenas::instance() {
    static Arenas arenas;
    return arenas;
}

void Arenas::reset() {
    list = {{"Crypt", AssetFolder::path("Map.tmx")},
            {"Cloister", AssetFolder::path("Cloister.tmx")}};
    chosenIndex = 0;
}

void Arenas::choose(const std::string& path) {
    // A path already listed is chosen again, not added twice; paths compare as exact text.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].path == path) {
            chosenIndex = i;
            return;
        }
    }
    list.push_back({std::filesystem::path(path).stem().string(), path});
    chosenIndex = list.size() - 1;
}

void Arenas::step(int steps) {
    const auto count = static_cast<long long>(list.size());
    // The second modulo lifts negative remainders: with 2 arenas, stepping -1 from 0 gives -1,
    // then 1.
    chosenIndex = static_cast<std::size_t>(
        ((static_cast<long long>(chosenIndex) + steps) % count + count) % count);
}
