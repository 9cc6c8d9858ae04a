#pragma once

#include <functional>
#include <ostream>

// Runs the game and turns an error that nothing handled into an orderly end:
// its message on the error stream and exit code 1, never an abort.
class GuardedRun {
public:
    static int run(const std::function<void()>& game, std::ostream& errors);
};
