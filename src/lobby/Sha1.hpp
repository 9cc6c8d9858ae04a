#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// SHA-1 (FIPS 180-4) and HMAC-SHA1 (RFC 2104): what the relay's shared-secret
// credentials and its messages' integrity are made of. Not for anything that
// needs SHA-1 to resist collisions; HMAC does not.
class Sha1 {
public:
    using Digest = std::array<std::uint8_t, 20>;

    static Digest of(const std::uint8_t* bytes, std::size_t size);
    static Digest hmac(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* bytes,
                       std::size_t size);
    static Digest hmac(const std::string& key, const std::string& text);
};
