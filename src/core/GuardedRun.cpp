/*
 * Calls the game and returns 0 when it comes back normally, or 1 after reporting whatever it
 * threw.
 */
#include "core/GuardedRun.hpp"

#include <exception>

int GuardedRun::run(const std::function<void()>& game, std::ostream& errors) {
    try {
        game();
    } catch (const std::exception& error) {
        errors << "Vesperkin stopped: " << error.what() << std::endl;
        return 1;
    } catch (...) {
        errors << "Vesperkin stopped: unknown error" << std::endl;
        return 1;
    }
    return 0;
}
