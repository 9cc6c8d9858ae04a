#pragma once

#include <string>
#include <vector>

class ComponentFactory;

// One thing wrong with a level file, and where: the object (name and id) and the property
// when it concerns one.
struct LevelProblem {
    bool error = true;  // false for a warning: the level plays, perhaps not as meant
    std::string where;  // "object \"Player 1\" (id 1), property \"c_rigidbody_mass\"" or empty
    std::string what;
};

// Checks a level as the game loads it, before a match starts, and lists every problem: what
// the reader refuses, numbers it would read differently from the file, tile numbers beyond
// every tileset, pictures that cannot be loaded, broken tile animations, an invisible or
// unplayably large map, the objects a match needs, colliders, "c_" properties and their
// values, and players or spawn points inside a wall or off the map.
class LevelCheck {
public:
    // Cells the drawn tile layers may hold together. Every cell's tile is drawn every frame:
    // a 2000 x 2000 map (4 million cells) plays at 0.8 x real time, and this keeps well clear.
    static constexpr long long maxDrawnCells = 1'000'000;
    // The match's routes visit "Pentagram Point" 0 to 5.
    static constexpr int pentagramPointsNeeded = 6;

    // factory: the builders the game has registered, whose names are the known "c_" properties.
    // pictureFolder: where the game looks for the pictures the level names, ending in '/'.
    static std::vector<LevelProblem> check(const std::string& path, const ComponentFactory& factory,
                                           const std::string& pictureFolder);
    static bool hasErrors(const std::vector<LevelProblem>& problems);
    // "FILE: error: where: what", one line per problem.
    static std::string describe(const std::string& path, const std::vector<LevelProblem>& problems);
};
