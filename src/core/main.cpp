#include <iostream>

#include "core/Application.hpp"
#include "core/GuardedRun.hpp"
#include "scene/GameObjectManager.hpp"

int main() {
    const int code = GuardedRun::run(
        [] {
            Application application;
            application.run();
        },
        std::cerr);
    // Objects still alive after an error leave the draw layers and the physics
    // lists now, while those managers still exist.
    GameObjectManager::instance().reset();
    return code;
}
