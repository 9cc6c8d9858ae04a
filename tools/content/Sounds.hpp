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
// A knife striking a bat: a short dull thwack with a flutter, about 0.2 s.
Samples makeKnifeHit();
// A bat delivered through the pentagram: the splat under a bright rising chime, about 0.9 s.
Samples makeTripledChime();
// The clock's last seconds: a dry wooden tick, about 0.1 s.
Samples makeClockTick();
// Dark ambient music, 48 s, that loops without a seam: drones in D minor, slow chords, a
// distant bell and wind.
Samples makeCryptMusic();
