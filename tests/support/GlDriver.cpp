#include "support/GlDriver.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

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

// Also after the last test, for tests that draw without the helpers.
class KeepGlDriverLoaded : public ::testing::Environment {
public:
    void TearDown() override { keepGlDriverLoaded(); }
};

const auto* const keepGlDriverAtExit = ::testing::AddGlobalTestEnvironment(new KeepGlDriverLoaded);

}  // namespace
