#pragma once

#include <cstddef>
#include <string>

// What a recording of the game's sound output holds, as the wave writer of
// OpenAL Soft leaves it: levels are full scale 1.0.
struct WaveSummary {
    unsigned int sampleRate = 0;
    unsigned int channels = 0;
    double seconds = 0.0;
    double peak = 0.0;
    // Samples at the largest level the format holds, or beyond (float):
    // where the mix reached full scale and was cut.
    std::size_t clippedSamples = 0;
    // From the first audible moment on, the share of 50 ms windows in which
    // nothing reaches the silence level.
    double silentShare = 0.0;
    // Seconds from the start of the file to the first audible moment; negative
    // when nothing is ever audible.
    double firstSound = -1.0;
};

// The level below which a window counts as silent (-60 dBFS).
constexpr double silenceLevel = 0.001;

// Reads 8, 16, 24 or 32-bit integer PCM and 32-bit float files, plain or
// extensible. Throws std::runtime_error naming the file and what is wrong.
WaveSummary summariseWave(const std::string& path);
