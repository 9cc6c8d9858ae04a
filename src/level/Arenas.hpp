#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The levels players can choose in the menu, and the one chosen for the next match.
class Arenas {
public:
    struct Arena {
        std::string name;  // shown in the menu
        std::string path;  // read relative to the working directory
    };

    static Arenas& instance();

    // The shipped arenas, the first chosen.
    void reset();
    // Adds a level file (named after its file) and chooses it.
    void choose(const std::string& path);
    const Arena& chosen() const { return list[chosenIndex]; }
    // The next arena in the list, wrapping; steps may be negative.
    void step(int steps);

    std::vector<Arena> list;
    std::size_t chosenIndex = 0;

private:
    Arenas() { reset(); }
};
