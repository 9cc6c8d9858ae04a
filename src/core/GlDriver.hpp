#pragma once

// Mesa loads its OpenGL driver with the first GL resource (a context, a
// texture, a font) and unloads it when the last one goes. A program built with
// LeakSanitizer then has the driver's cached allocations reported at exit as
// leaks of a library it can no longer name, and cannot suppress them either.
// Each program that opens a window (the game, its tools, the test programs)
// therefore keeps the driver loaded until the process is gone; at exit the
// system frees it with the rest of the process anyway.
namespace GlDriver {

// Takes one extra reference to each GL driver loaded now, so none is unloaded
// before exit. Safe to call any number of times; a driver is taken once.
void keepLoaded();

}  // namespace GlDriver
