/*
 * Reads a whole wave file into memory and boils it down to length, peak, clipping and silence
 * figures. A walk over the chunks finds the format and the sample data, the checks after it refuse
 * what the decoder cannot handle, and one pass over the frames gathers the levels. Decoding relies
 * on those checks: sampleLevel and fullScale do not validate the tag or bit depth themselves.
 */
#include "WaveCheck.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace {

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xFFFE;

// Joins the bytes low first, whatever the machine's own order. The top byte is made unsigned
// before its shift, since 0x80 or more moved up 24 places would not fit a signed int.
std::uint32_t readU32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t readU16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw std::runtime_error("wave file " + path + ": " + what);
}

struct Format {
    std::uint16_t tag = 0;
    unsigned int channels = 0;
    unsigned int sampleRate = 0;
    unsigned int bits = 0;
};

// One sample as a level in [-1, 1].
double sampleLevel(const Format& format, const unsigned char* p) {
    switch (format.bits) {
        case 8:
            // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives 127 /
            // 128.
            return (static_cast<int>(p[0]) - 128) / 128.0;
        case 16:
            return static_cast<std::int16_t>(readU16(p)) / 32768.0;
        case 24: {
            std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
            // Bit 23 is the sign: 0xFFFFFF is 16777215, and taking off 16777216 leaves -1.
            if (v & 0x800000) {
                v -= 0x1000000;
            }
            return v / 8388608.0;
        }
        default:
            // Reached with 32 bits, the one depth left after the checks in summariseWave.
            if (format.tag == formatFloat) {
                float f;
                std::memcpy(&f, p, sizeof f);
                return f;
            }
            return static_cast<std::int32_t>(readU32(p)) / 2147483648.0;
    }
}

// The largest level a sample of the format holds: 32767 / 32768 for 16 bits.
double fullScale(const Format& format) {
    if (format.tag == formatFloat) {
        return 1.0;
    }
    // For 8 bits, 128 steps give 127 / 128 = 0.9921875. Levels are compared without their sign, so
    // the lowest sample, at 1.0, counts as clipped too.
    const double steps = static_cast<double>(1ULL << (format.bits - 1));
    return (steps - 1.0) / steps;
}

}  // namespace

WaveSummary summariseWave(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        fail(path, "cannot be opened");
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        fail(path, "not a RIFF WAVE file");
    }

    Format format;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    // Goes on while a whole 8-byte chunk header remains, which also keeps available from wrapping
    // below zero.
    while (at + 8 <= bytes.size()) {
        const unsigned char* chunk = bytes.data() + at;
        std::size_t size = readU32(chunk + 4);
        const std::size_t available = bytes.size() - at - 8;
        // A format chunk that is too short or runs past the end is stepped over like an unknown
        // one. If no other follows, the tag stays 0 and is refused below.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && size <= available) {
            format.tag = readU16(chunk + 8);
            format.channels = readU16(chunk + 10);
            format.sampleRate = readU32(chunk + 12);
            format.bits = readU16(chunk + 22);
            // An extensible header keeps the real tag in the first two bytes of its sub-format, 24
            // bytes into the chunk body.
            if (format.tag == formatExtensible && size >= 26) {
                format.tag = readU16(chunk + 32);
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // A writer stopped before it could fill in the sizes leaves them
            // short or huge: take what the file holds.
            data = chunk + 8;
            dataSize = std::min(size, available);
            if (size == 0) {
                dataSize = available;
            }
            // Chunks after the samples are not read, so the format has to come before them.
            break;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }
    if (format.tag != formatPcm && format.tag != formatFloat) {
        fail(path, "sample format " + std::to_string(format.tag) + " is not PCM or float");
    }
    // Zero channels or a zero rate would lead to a division by zero further down.
    if (format.channels == 0 || format.sampleRate == 0 ||
        (format.bits != 8 && format.bits != 16 && format.bits != 24 && format.bits != 32) ||
        (format.tag == formatFloat && format.bits != 32)) {
        fail(path, "unsupported layout: " + std::to_string(format.channels) + " channels, " +
                       std::to_string(format.bits) + " bits");
    }
    if (!data) {
        fail(path, "no data chunk");
    }

    WaveSummary summary;
    summary.sampleRate = format.sampleRate;
    summary.channels = format.channels;
    const std::size_t frameBytes = format.channels * (format.bits / 8);
    // Rounds down, leaving out an incomplete last frame: 1003 bytes of 16-bit stereo hold 250
    // frames.
    const std::size_t frames = dataSize / frameBytes;
    summary.seconds = static_cast<double>(frames) / format.sampleRate;

    // At 48000 Hz a window is 2400 frames. The lower bound of 1 keeps the modulo below valid for
    // rates under 20.
    const std::size_t window = std::max<std::size_t>(1, format.sampleRate / 20);
    std::size_t windows = 0;
    std::size_t silentWindows = 0;
    double windowPeak = 0.0;
    bool heard = false;
    const double clipLevel = fullScale(format);
    for (std::size_t f = 0; f < frames; ++f) {
        for (unsigned int c = 0; c < format.channels; ++c) {
            const double level =
                std::fabs(sampleLevel(format, data + f * frameBytes + c * (format.bits / 8)));
            summary.peak = std::max(summary.peak, level);
            // Counts per channel: a stereo frame at full scale on both sides adds 2.
            summary.clippedSamples += level >= clipLevel ? 1 : 0;
            windowPeak = std::max(windowPeak, level);
            if (!heard && level >= silenceLevel) {
                heard = true;
                summary.firstSound = static_cast<double>(f) / format.sampleRate;
            }
        }
        // The last window may be shorter than the others. Counting starts with the window that
        // holds the first sound.
        if ((f + 1) % window == 0 || f + 1 == frames) {
            if (heard) {
                ++windows;
                silentWindows += windowPeak < silenceLevel ? 1 : 0;
            }
            windowPeak = 0.0;
        }
    }
    // No counted window means that nothing was audible or that there were no frames; both give a
    // share of 1.
    summary.silentShare = windows == 0 ? 1.0 : static_cast<double>(silentWindows) / windows;
    return summary;
}
