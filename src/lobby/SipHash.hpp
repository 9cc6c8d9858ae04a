#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// SipHash-2-4 (Aumasson and Bernstein): a keyed hash of short inputs, so
// that what the lobby hands out can be checked when it comes back without
// keeping anything, and cannot be made up without the key.
class SipHash {
public:
    using Key = std::array<std::uint8_t, 16>;

    static std::uint64_t of(const Key& key, const std::uint8_t* bytes, std::size_t size);
};
