#include <dlfcn.h>

namespace {

// Mesa unloads its software GL driver when the last display closes, at
// program exit, before the leak check runs. Allocations the driver keeps for
// itself would then be reported from an unknown module, where no suppression
// can name them. Holding the driver loaded keeps its name on those reports
// (see lsan.supp).
struct KeepGlDriverLoaded {
    KeepGlDriverLoaded() {
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE);
    }
} keepGlDriverLoaded;

}  // namespace
