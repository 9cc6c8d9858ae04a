#include "core/GamepadBackend.hpp"

#include "core/SfmlGamepadBackend.hpp"

namespace {

std::unique_ptr<GamepadBackend>& installed() {
    static std::unique_ptr<GamepadBackend> backend = std::make_unique<SfmlGamepadBackend>();
    return backend;
}

}  // namespace

GamepadBackend& GamepadBackend::current() {
    return *installed();
}

void GamepadBackend::install(std::unique_ptr<GamepadBackend> backend) {
    installed() = std::move(backend);
}

void GamepadBackend::useHardware() {
    install(std::make_unique<SfmlGamepadBackend>());
}
