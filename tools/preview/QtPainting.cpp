#include "QtPainting.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

using Channel = sf::Uint8;
using std::uint64_t;

// x / 255 for x up to 2 * 255 * 255, rounded to nearest.
unsigned divide255(unsigned x) {
    return (x + (x >> 8) + 0x80u) >> 8;
}

Channel times(unsigned channel, unsigned alpha) {
    return static_cast<Channel>(divide255(channel * alpha));
}

// One pixel in 16 bits a channel: red, green, blue, alpha.
using Wide = std::array<uint64_t, 4>;
constexpr uint64_t kOpaque = 65535;

// x / 65535 rounded to nearest, for x up to 65535 * 65535.
uint64_t divide65535(uint64_t x) {
    return (x + (x >> 16) + 0x8000u) >> 16;
}

// 16 bits back to 8, rounded to nearest.
Channel narrowed(uint64_t x) {
    return static_cast<Channel>((x + 128u - ((x + 128u) >> 8)) >> 8);
}

Wide widened(sf::Color c) {
    return {c.r * 257u, c.g * 257u, c.b * 257u, c.a * 257u};
}

Wide timesAll(const Wide& c, uint64_t alpha) {
    return {divide65535(c[0] * alpha), divide65535(c[1] * alpha), divide65535(c[2] * alpha),
            divide65535(c[3] * alpha)};
}

Wide plus(const Wide& a, const Wide& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]};
}

// Which vector code Qt picked for this processor.
struct VectorUnits {
    bool avx2 = false;
    bool sse41 = false;
};

VectorUnits vectorUnits() {
#if defined(__x86_64__) || defined(__i386__)
    static const VectorUnits units{__builtin_cpu_supports("avx2") != 0,
                                   __builtin_cpu_supports("sse4.1") != 0};
    return units;
#else
    return {};
#endif
}

// Reading a picture pixel, one at a time: multiplied by alpha, rounded to nearest.
Wide readOne(sf::Color c) {
    const Wide w = widened(c);
    if (w[3] == kOpaque) {
        return w;
    }
    if (w[3] == 0) {
        return {0, 0, 0, 0};
    }
    return {divide65535(w[0] * w[3]), divide65535(w[1] * w[3]), divide65535(w[2] * w[3]), w[3]};
}

// Reading in a vector: the high half of the product, nudged up where it reaches half.
Wide readInGroup(sf::Color c) {
    const Wide w = widened(c);
    const auto multiply = [&w](uint64_t channel) {
        const uint64_t high = (channel * w[3]) >> 16;
        return high + (high >> 15);
    };
    return {multiply(w[0]), multiply(w[1]), multiply(w[2]), w[3]};
}

// A group is left as it is when all its pixels are opaque, cleared when all are transparent;
// a short last group has room for more pixels, so it is never all opaque.
void readGroup(const sf::Color* row, Wide* out, int count, int size) {
    bool clear = true;
    bool opaque = count == size;
    for (int k = 0; k < count; ++k) {
        clear = clear && row[k].a == 0;
        opaque = opaque && row[k].a == 255;
    }
    for (int k = 0; k < count; ++k) {
        out[k] = clear ? Wide{0, 0, 0, 0} : opaque ? widened(row[k]) : readInGroup(row[k]);
    }
}

void readSpan(const sf::Color* row, Wide* out, int count) {
    const VectorUnits units = vectorUnits();
    int i = 0;
    if (units.avx2) {
        for (; i < count; i += 8) {
            readGroup(row + i, out + i, std::min(8, count - i), 8);
        }
    } else if (units.sse41) {
        for (; i + 4 <= count; i += 4) {
            readGroup(row + i, out + i, 4, 4);
        }
    }
    for (; i < count; ++i) {
        out[i] = readOne(row[i]);
    }
}

// Writing one pixel at a time: divided by alpha through a 32-bit fixed-point reciprocal.
sf::Color writeOne(const Wide& c) {
    const uint64_t alpha = c[3];
    if (alpha == kOpaque || alpha == 0) {
        return {narrowed(c[0]), narrowed(c[1]), narrowed(c[2]), narrowed(alpha)};
    }
    const uint64_t reciprocal = (0xffff00008000ull + alpha / 2) / alpha;
    const auto divide = [reciprocal](uint64_t channel) {
        return narrowed((channel * reciprocal + 0x80000000ull) >> 32);
    };
    return {divide(c[0]), divide(c[1]), divide(c[2]), narrowed(alpha)};
}

// 255 / alpha as the vector code has it: the processor's approximate reciprocal, bettered by
// one Newton step, times 255.
float scaleOfAlpha(uint64_t alpha) {
#if defined(__x86_64__) || defined(__i386__)
    const __m128 a = _mm_set_ss(static_cast<float>(alpha));
    __m128 inverse = _mm_rcp_ss(a);
    inverse = _mm_sub_ss(_mm_add_ss(inverse, inverse), _mm_mul_ss(inverse, _mm_mul_ss(inverse, a)));
    return _mm_cvtss_f32(_mm_mul_ss(inverse, _mm_set_ss(255.0f)));
#else
    return 255.0f / static_cast<float>(alpha);
#endif
}

// Rounded to nearest, halves to even, and held to 0..255.
Channel roundedToByte(float x) {
    return static_cast<Channel>(std::clamp(std::nearbyint(x), 0.f, 255.f));
}

sf::Color writeInGroup(const Wide& c) {
    if (c[3] == 0) {
        return sf::Color::Transparent;
    }
    const float scale = scaleOfAlpha(c[3]);
    const auto divide = [scale](uint64_t channel) {
        return roundedToByte(static_cast<float>(channel) * scale);
    };
    return {divide(c[0]), divide(c[1]), divide(c[2]), narrowed(c[3])};
}

void writeSpan(const Wide* mixed, sf::Color* row, int count) {
    int i = 0;
    if (vectorUnits().sse41) {
        for (; i + 4 <= count; i += 4) {
            bool clear = true;
            bool opaque = true;
            for (int k = i; k < i + 4; ++k) {
                clear = clear && mixed[k][3] == 0;
                opaque = opaque && mixed[k][3] == kOpaque;
            }
            for (int k = i; k < i + 4; ++k) {
                row[k] = clear    ? sf::Color::Transparent
                         : opaque ? writeOne(mixed[k])
                                  : writeInGroup(mixed[k]);
            }
        }
    }
    for (; i < count; ++i) {
        row[i] = writeOne(mixed[i]);
    }
}

Wide sourceOver(const Wide& under, const Wide& pixel, int coverage) {
    if (coverage >= 255) {
        if (pixel[3] == kOpaque) {
            return pixel;
        }
        if (pixel[3] == 0) {
            return under;
        }
        return plus(pixel, timesAll(under, kOpaque - pixel[3]));
    }
    const Wide faded = timesAll(pixel, static_cast<uint64_t>(std::max(coverage, 0)) * 257u);
    return plus(faded, timesAll(under, kOpaque - faded[3]));
}

}  // namespace

sf::Color qtPremultiplied(sf::Color straight) {
    return {times(straight.r, straight.a), times(straight.g, straight.a),
            times(straight.b, straight.a), straight.a};
}

sf::Color qtTinted(sf::Color premultipliedPixel, sf::Color tint) {
    // Multiplied by an opaque colour, every pixel turns opaque ...
    const unsigned room = 255u - premultipliedPixel.a;
    const auto multiply = [room](unsigned channel, unsigned by) {
        return static_cast<Channel>(divide255(by * channel + by * room));
    };
    const sf::Color multiplied(multiply(premultipliedPixel.r, tint.r),
                               multiply(premultipliedPixel.g, tint.g),
                               multiply(premultipliedPixel.b, tint.b), 255);
    // ... keeping only where the tile was brings its alpha back ...
    const unsigned alpha = premultipliedPixel.a;
    const sf::Color kept(times(multiplied.r, alpha), times(multiplied.g, alpha),
                         times(multiplied.b, alpha), premultipliedPixel.a);
    // ... and the tint's own alpha fades it all.
    if (tint.a == 255) {
        return kept;
    }
    return {times(kept.r, tint.a), times(kept.g, tint.a), times(kept.b, tint.a),
            times(kept.a, tint.a)};
}

void qtPaintSpan(sf::Color* row, const sf::Color* pixels, int count, int coverage) {
    std::vector<Wide> mixed(static_cast<std::size_t>(std::max(count, 0)));
    readSpan(row, mixed.data(), count);
    for (int k = 0; k < count; ++k) {
        mixed[static_cast<std::size_t>(k)] =
            sourceOver(mixed[static_cast<std::size_t>(k)], widened(pixels[k]), coverage);
    }
    writeSpan(mixed.data(), row, count);
}
