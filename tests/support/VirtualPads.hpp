#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "VirtualPad.hpp"
#include "core/GamepadBackend.hpp"
#include "core/SdlGamepadBackend.hpp"

// Sets an environment variable until destroyed, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (before_) {
            setenv(name_, before_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> before_;
};

// Installs the game's SDL backend over SDL's virtual pads only (no real
// device is read), with the given mapping file; the tests' own by default.
inline SdlGamepadBackend& useSdlPads(
    const std::string& mappingFile = SdlGamepadBackend::defaultMappingFile()) {
    GamepadBackend::install(
        std::make_unique<SdlGamepadBackend>(SdlGamepadBackend::Devices::VirtualOnly, mappingFile));
    return static_cast<SdlGamepadBackend&>(GamepadBackend::current());
}

// Plugs in a virtual pad of the layout ("xbox", "ps", "switch", "generic").
inline std::unique_ptr<VirtualPad> plugPad(const std::string& layout) {
    return std::make_unique<VirtualPad>(padLayout(layout));
}
