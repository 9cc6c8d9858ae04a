#include "core/Pcg32.hpp"

#include <cassert>
#include <cmath>

namespace {

constexpr std::uint64_t multiplier = 6364136223846793005ULL;

}  // namespace

Pcg32::Pcg32(std::uint64_t seed, std::uint64_t stream) : increment_((stream << 1u) | 1u) {
    next();
    state_ += seed;
    next();
}

std::uint32_t Pcg32::next() {
    const std::uint64_t old = state_;
    state_ = old * multiplier + increment_;
    const auto xorShifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rotation = static_cast<std::uint32_t>(old >> 59u);
    return (xorShifted >> rotation) | (xorShifted << ((32u - rotation) & 31u));
}

int Pcg32::between(int low, int high) {
    assert(low <= high && "Pcg32::between: high below low");
    // Lemire's multiply and shift, drawing again in the few cases that
    // would favour some numbers.
    const std::uint32_t span =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(high) - low + 1);
    if (span == 0) {
        // The whole range of 32 bits.
        return static_cast<int>(static_cast<std::int64_t>(low) + next());
    }
    std::uint64_t product = static_cast<std::uint64_t>(next()) * span;
    auto fraction = static_cast<std::uint32_t>(product);
    if (fraction < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (fraction < threshold) {
            product = static_cast<std::uint64_t>(next()) * span;
            fraction = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(low) +
                            static_cast<std::int64_t>(product >> 32u));
}

float Pcg32::uniform(float low, float high) {
    // 24 bits fill a float's fraction exactly: k / 2^24, never 1.
    const float unit = static_cast<float>(next() >> 8u) * (1.f / 16777216.f);
    const float value = low + (high - low) * unit;
    // Rounding can reach high itself; the float just below it stands in.
    return value < high ? value : std::nextafter(high, low);
}
