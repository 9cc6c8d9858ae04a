/*
 * Keeps the one backend that all callers of current share, and makes the SDL one when none is
 * installed.
 */
#include "core/GamepadBackend.hpp"

#include "core/SdlGamepadBackend.hpp"

namespace {

std::unique_ptr<GamepadBackend>& installed() {
    static std::unique_ptr<GamepadBackend> backend;
    return backend;
}

}  // namespace

GamepadBackend& GamepadBackend::current() {
    auto& backend = installed();
    if (!backend) {
        backend = std::make_unique<SdlGamepadBackend>();
    }
    return *backend;
}

// Destroys the backend installed before, so references from current end here.
void GamepadBackend::install(std::unique_ptr<GamepadBackend> backend) {
    installed() = std::move(backend);
}

void GamepadBackend::useHardware() {
    installed().reset();
}
