/*
 * Hashes a byte range to 20 bytes with SHA-1 and builds HMAC-SHA1 on top of it. of() feeds whole
 * 64-byte chunks straight from the caller's memory through block(), which folds each into the five
 * running words, then does the same with a padded copy of what is left over. The pointer form of
 * hmac() runs of() twice, and the string form forwards to it. No state outlives a call.
 */
#include "lobby/Sha1.hpp"

#include <algorithm>
#include <vector>

namespace {

std::uint32_t rotl(std::uint32_t v, int n) {
    // n must lie between 1 and 31, since a shift by 32 is undefined; the callers use 1, 5 and 30.
    return (v << n) | (v >> (32 - n));
}

void block(std::array<std::uint32_t, 5>& h, const std::uint8_t* chunk) {
    std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) {
        // The words are big-endian: the first byte lands in the top eight bits. The first three
        // are widened to 32 bits before the shift, so a byte of 0x80 or more never shifts into the
        // sign bit of an int.
        w[i] = std::uint32_t{chunk[4 * i]} << 24 | std::uint32_t{chunk[4 * i + 1]} << 16 |
               std::uint32_t{chunk[4 * i + 2]} << 8 | chunk[4 * i + 3];
    }
    for (int i = 16; i < 80; ++i) {
        w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
    }
    std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
    for (int i = 0; i < 80; ++i) {
        std::uint32_t f;
        std::uint32_t k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5a827999;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ed9eba1;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8f1bbcdc;
        } else {
            f = b ^ c ^ d;
            k = 0xca62c1d6;
        }
        const std::uint32_t t = rotl(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = rotl(b, 30);
        b = a;
        a = t;
    }
    h[0] += a;
    h[1] += b;
    h[2] += c;
    h[3] += d;
    h[4] += e;
}

}  // namespace

Sha1::Digest Sha1::of(const std::uint8_t* bytes, std::size_t size) {
    std::array<std::uint32_t, 5> h{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476, 0xc3d2e1f0};
    std::size_t whole = size - size % 64;
    for (std::size_t at = 0; at < whole; at += 64) {
        block(h, bytes + at);
    }
    // The tail, the 0x80 marker and the length in bits, in one or two blocks.
    std::uint8_t tail[128] = {};
    const std::size_t rest = size - whole;
    for (std::size_t i = 0; i < rest; ++i) {
        tail[i] = bytes[whole + i];
    }
    tail[rest] = 0x80;
    // The marker takes one byte and the length eight, so 55 left-over bytes still fit one block
    // (55 + 1 + 8 = 64), while 56 need a second.
    const std::size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = std::uint64_t{size} * 8;
    for (int i = 0; i < 8; ++i) {
        tail[tailSize - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
    }
    for (std::size_t at = 0; at < tailSize; at += 64) {
        block(h, tail + at);
    }
    Digest digest;
    for (std::size_t i = 0; i < 20; ++i) {
        digest[i] = static_cast<std::uint8_t>(h[i / 4] >> (24 - 8 * (i % 4)));
    }
    return digest;
}

Sha1::Digest Sha1::hmac(const std::uint8_t* key, std::size_t keySize, const std::uint8_t* bytes,
                        std::size_t size) {
    constexpr std::size_t blockSize = 64;
    std::array<std::uint8_t, blockSize> padded{};
    // A key of up to 64 bytes is used as it is, with zeros behind it; a longer one is replaced by
    // its 20-byte digest.
    if (keySize > blockSize) {
        const Digest short_ = of(key, keySize);
        std::copy(short_.begin(), short_.end(), padded.begin());
    } else {
        std::copy(key, key + keySize, padded.begin());
    }
    std::vector<std::uint8_t> inner(blockSize + size);
    for (std::size_t i = 0; i < blockSize; ++i) {
        inner[i] = padded[i] ^ 0x36;
    }
    std::copy(bytes, bytes + size, inner.begin() + blockSize);
    const Digest innerDigest = of(inner.data(), inner.size());
    std::array<std::uint8_t, blockSize + 20> outer{};
    for (std::size_t i = 0; i < blockSize; ++i) {
        outer[i] = padded[i] ^ 0x5c;
    }
    std::copy(innerDigest.begin(), innerDigest.end(), outer.begin() + blockSize);
    return of(outer.data(), outer.size());
}

Sha1::Digest Sha1::hmac(const std::string& key, const std::string& text) {
    return hmac(reinterpret_cast<const std::uint8_t*>(key.data()), key.size(),
                reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}
