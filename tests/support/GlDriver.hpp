#pragma once

// Mesa loads its OpenGL driver with the first GL resource (a context, a
// texture, a font) and unloads it when the last one goes; LeakSanitizer then
// reports the driver's cached allocations as leaks of a library it can no
// longer name. Every test process therefore holds one GL context from before
// its first test (see GlDriver.cpp) and keeps the driver loaded until the
// process is gone.

// Takes one extra reference to each loaded GL driver, so it stays loaded
// until exit. Safe to call any number of times.
void keepGlDriverLoaded();
