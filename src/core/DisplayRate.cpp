/*
 * Asks the X server for the refresh rate through functions looked up by name in libraries opened
 * at run time. query works from top to bottom and returns 0 as soon as something is missing: a
 * library, a function, the display or the screen information. The function pointers hold only as
 * long as the two Library objects, which live to the end of query.
 */
#include "core/DisplayRate.hpp"

#include <dlfcn.h>

namespace {

// The few Xlib and XRandR calls needed, looked up at run time: SFML already
// loads both libraries, and their headers are not needed to build the game.
using OpenDisplay = void* (*)(const char*);
using CloseDisplay = int (*)(void*);
using RootWindow = unsigned long (*)(void*);
using GetScreenInfo = void* (*)(void*, unsigned long);
using CurrentRate = short (*)(void*);
using FreeScreenInfo = void (*)(void*);

class Library {
public:
    explicit Library(const char* name) : handle_(dlopen(name, RTLD_LAZY | RTLD_LOCAL)) {}
    ~Library() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    // A copy would close the same handle a second time.
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    template <class Function>
    Function get(const char* symbol) const {
        // Null for a missing library as for a missing symbol, so the caller needs a single check.
        return handle_ != nullptr ? reinterpret_cast<Function>(dlsym(handle_, symbol)) : nullptr;
    }

private:
    void* handle_;
};

}  // namespace

unsigned int DisplayRate::query() {
    const Library x11("libX11.so.6");
    const Library xrandr("libXrandr.so.2");
    const auto openDisplay = x11.get<OpenDisplay>("XOpenDisplay");
    const auto closeDisplay = x11.get<CloseDisplay>("XCloseDisplay");
    const auto rootWindow = x11.get<RootWindow>("XDefaultRootWindow");
    const auto getScreenInfo = xrandr.get<GetScreenInfo>("XRRGetScreenInfo");
    const auto currentRate = xrandr.get<CurrentRate>("XRRConfigCurrentRate");
    const auto freeScreenInfo = xrandr.get<FreeScreenInfo>("XRRFreeScreenConfigInfo");
    if (!openDisplay || !closeDisplay || !rootWindow || !getScreenInfo || !currentRate ||
        !freeScreenInfo) {
        return 0;
    }
    void* display = openDisplay(nullptr);
    if (display == nullptr) {
        return 0;
    }
    unsigned int rate = 0;
    if (void* info = getScreenInfo(display, rootWindow(display))) {
        const short current = currentRate(info);
        // A negative rate would turn into a huge unsigned number, so it counts as unknown.
        rate = current > 0 ? static_cast<unsigned int>(current) : 0;
        freeScreenInfo(info);
    }
    closeDisplay(display);
    return rate;
}
