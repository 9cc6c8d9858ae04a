#pragma once

// Every test process holds one GL context from before its first test (see
// GlDriver.cpp) and keeps the GL driver loaded until the process is gone, so
// a test that only loads a texture or a font does not unload the driver again
// when its last resource goes (core/GlDriver.hpp says why that matters).
#include "core/GlDriver.hpp"
