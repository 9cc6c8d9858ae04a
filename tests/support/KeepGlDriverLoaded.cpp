#include <dlfcn.h>

namespace {

// Mesa unloads its software GL driver when the last display closes, at
// program exit, before the leak check runs. Memory the driver still holds
// would then look leaked, from an unknown module that no suppression can
// name. Held loaded, the driver keeps that memory reachable and the leak
// check sees only our own allocations.
struct KeepGlDriverLoaded {
    KeepGlDriverLoaded() {
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
    }
} keepGlDriverLoaded;

}  // namespace
