#pragma once

// Mesa loads its OpenGL driver at the first drawing and unloads it when the
// last drawing context goes; LeakSanitizer then reports the driver's cached
// allocations as leaks of a library it can no longer name. Helpers that draw
// call this once a context exists: one extra reference keeps the driver
// loaded until the process is gone. Safe to call any number of times.
void keepGlDriverLoaded();
