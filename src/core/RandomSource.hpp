#pragma once

#include <cstdint>
#include <random>

// The game's one random generator. Seeded from the platform's
// non-deterministic source unless a test or tool fixes the seed.
class RandomSource {
public:
    static std::mt19937& engine();
    static void seed(std::uint32_t value);
    static void seedFromPlatform();
};
