#include <iostream>

#include "app/GameAssembly.hpp"
#include "core/GuardedRun.hpp"
#include "scene/GameObjectManager.hpp"

int main() {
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
