/*
 * Keeps one generator for the whole program, seeded from std::random_device on first use; seeding
 * it again restarts its sequence.
 */
#include "core/RandomSource.hpp"

namespace {

std::uint32_t platformSeed() {
    std::random_device device;
    return device();
}

}  // namespace

std::mt19937& RandomSource::engine() {
    static std::mt19937 generator(platformSeed());
    return generator;
}

void RandomSource::seed(std::uint32_t value) {
    engine().seed(value);
}

void RandomSource::seedFromPlatform() {
    engine().seed(platformSeed());
}
