#include "core/GlDriver.hpp"

#include <dlfcn.h>
#include <link.h>

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace GlDriver {

namespace {

std::vector<std::string> loadedDrivers() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            // Mesa's drivers live in .../dri/NAME_dri.so.
            if (name.find("/dri/") != std::string::npos) {
                static_cast<std::vector<std::string>*>(found)->push_back(name);
            }
            return 0;
        },
        &drivers);
    return drivers;
}

}  // namespace

void keepLoaded() {
    static std::mutex guard;
    static std::set<std::string> kept;
    const std::lock_guard<std::mutex> lock(guard);
    // Opened outside the walk, which holds the loader's lock.
    for (const std::string& driver : loadedDrivers()) {
        if (kept.insert(driver).second) {
            // RTLD_NOLOAD: only a reference to what is loaded, never a new load.
            dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD);
        }
    }
}

}  // namespace GlDriver
