#include "support/GlDriver.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>
#include <SFML/Window/Context.hpp>

#include <set>
#include <string>
#include <vector>

void keepGlDriverLoaded() {
    static std::set<std::string> kept;
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string::npos) {
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            }
            return 0;
        },
        &drivers);
    // Opened outside the walk, which holds the loader's lock.
    for (const std::string& driver : drivers) {
        if (kept.insert(driver).second) {
            dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD);
        }
    }
}

namespace {

// Loads the driver before the first test, so a test that only loads a
// texture or a font does not unload it again when its last resource goes.
// The context is never destroyed: a forked death test that exits must not
// tear down GL state whose worker threads stayed in the parent.
class HoldGlContext : public ::testing::Environment {
public:
    void SetUp() override {
        static sf::Context* const held = new sf::Context;
        held->setActive(false);
        keepGlDriverLoaded();
    }
};

const auto* const holdGlContext = ::testing::AddGlobalTestEnvironment(new HoldGlContext);

}  // namespace
