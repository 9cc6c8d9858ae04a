#pragma once

// How strongly the pads rumble, from 0 (never) to 100 (full); 100 until the
// settings say otherwise.
namespace rumbleStrength {

int get();
// Clamped to 0..100.
void set(int percent);

}  // namespace rumbleStrength
