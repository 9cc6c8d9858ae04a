#include <iostream>

#include "app/CommandLine.hpp"
#include "app/GameAssembly.hpp"
#include "core/GuardedRun.hpp"
#include "level/Arenas.hpp"
#include "level/MapLoader.hpp"
#include "match/LevelCheck.hpp"
#include "scene/GameObjectManager.hpp"

int main(int argc, char** argv) {
    const CommandLineOptions options =
        parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (options.help || !options.error.empty()) {
        (options.help ? std::cout : std::cerr)
            << (options.error.empty() ? "" : "vesperkin: " + options.error + "\n")
            << commandLineUsage();
        return options.help ? 0 : 2;
    }
    if (!options.checkLevel.empty()) {
        return GameAssembly::checkLevel(options.checkLevel, std::cout);
    }
    if (!options.level.empty()) {
        Arenas::instance().choose(options.level);
    }
    const int code = GuardedRun::run(
        [] {
            const auto application =
                GameAssembly::makeApplication([] { return Application::createGameWindow(); });
            application->run();
        },
        std::cerr);
    // Objects still alive after an error leave the draw layers and the physics
    // lists now, while those managers still exist.
    GameObjectManager::instance().reset();
    return code;
}
