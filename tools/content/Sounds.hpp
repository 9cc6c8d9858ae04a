#pragma once

#include <SFML/Config.hpp>
#include <vector>

// Mono 16-bit samples at a rate of their own.
struct Samples {
    unsigned rate = 44100;
    std::vector<sf::Int16> data;
};

// The knife leaving its sheath: a rising whoosh with a thin metal ring, about 0.4 s.
Samples makeKnifeWhoosh();
// A dash: a rush of air over a low push, about 0.45 s.
Samples makeDashRush();
// A bat meeting the wall: a wet splat and a few drips, about 0.6 s.
Samples makeBloodSplat();
// Dark ambient music, 48 s, that loops without a seam: drones in D minor, slow chords, a
// distant bell and wind.
Samples makeCryptMusic();
