#pragma once

#include <cstdint>

// A small random generator that gives the same numbers on every platform and
// standard library: O'Neill's PCG32 (XSH RR) and our own mappings to ranges,
// since the standard distributions are each library's own. Its whole state
// is two numbers, held by value wherever a match needs chance.
class Pcg32 {
public:
    // Seeded as PCG's reference seeds it: the same seed and stream give the
    // reference's numbers.
    explicit Pcg32(std::uint64_t seed = 0, std::uint64_t stream = 0);

    std::uint32_t next();
    // A whole number from low to high, both included, every one equally
    // likely; high must not be below low.
    int between(int low, int high);
    // A number in [low, high), from 24 random bits.
    float uniform(float low, float high);

    // The whole state, for the world checksum.
    std::uint64_t state() const { return state_; }
    std::uint64_t increment() const { return increment_; }

    bool operator==(const Pcg32& other) const {
        return state_ == other.state_ && increment_ == other.increment_;
    }
    bool operator!=(const Pcg32& other) const { return !(*this == other); }

private:
    std::uint64_t state_ = 0;
    std::uint64_t increment_ = 1;
};
