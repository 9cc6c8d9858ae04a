/*
 * Computes the game's sound effects and its looping music as 16-bit samples, with no recordings
 * involved. Each maker adds sine tones, and mostly filtered noise too, into a buffer of doubles,
 * sample by sample, shaped by envelope or by exponential decays. It then hands the buffer to
 * finish, which sets the loudness, so levels inside a maker matter only relative to each other.
 * Noise runs from fixed seeds, so a sound comes out the same on each run. The chime is laid over a
 * finished blood splat, and the music wraps its sounds around the end of its buffer.
 */
#include "Sounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

const double pi = 3.14159265358979323846;

// Repeatable white noise in [-1, 1].
class Noise {
public:
    // The state must not be 0, since the shifts below would then give 0 for ever. The
    // multiplication spreads neighbouring seeds far apart, and none of the seeds used here leads
    // to 0.
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // The largest 32-bit state divided by 2147483647.5 is 2, so the result stays within -1 to
        // 1.
        return state_ / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t state_;
};

// Chamberlin state-variable filter; cutoff in Hz may change every sample.
class Filter {
public:
    // Less damping means a sharper resonance at the cutoff. The outputs carry over from one sample
    // to the next, so each sound needs its own filter, run once per sample in order.
    Filter(double rate, double damping) : rate_(rate), damping_(damping) {}
    void run(double input, double cutoff) {
        // The cap holds f at or below 2 sin(pi / 6) = 1, where the filter stays stable. It lies at
        // 7350 Hz for a rate of 44100 and at 3675 Hz for 22050.
        const double f = 2.0 * std::sin(pi * std::min(cutoff, rate_ / 6.0) / rate_);
        // The order matters: low takes the previous band, high takes the new low and the previous
        // band, and band is updated last.
        low += f * band;
        high = input - low - damping_ * band;
        band += f * high;
    }
    double low = 0.0;
    double band = 0.0;
    double high = 0.0;

private:
    double rate_;
    double damping_;
};

// Scales the mix so its loudest sample reaches peak (0 to 1) of full scale.
Samples finish(const std::vector<double>& mix, unsigned rate, double peak) {
    // Starting just above zero avoids dividing by zero for a silent mix, which then stays silent.
    double loudest = 1e-9;
    for (double v : mix) {
        loudest = std::max(loudest, std::abs(v));
    }
    Samples result;
    result.rate = rate;
    result.data.reserve(mix.size());
    for (double v : mix) {
        // The quotient lies within -1 to 1, so a peak of at most 1 fits 16 bits. A peak of 0.8
        // puts the loudest sample at 26214.
        result.data.push_back(static_cast<sf::Int16>(std::lround(v / loudest * peak * 32767.0)));
    }
    return result;
}

// Rises in a straight line over attack, then falls along a square to 0 at length; outside that
// span it is 0, so callers may pass a shifted, negative t. The attack must be shorter than length.
// With 0.09 and 0.34, t = 0.215 is halfway down and gives 0.25.
double envelope(double t, double attack, double length) {
    if (t < 0.0 || t > length) {
        return 0.0;
    }
    if (t < attack) {
        return t / attack;
    }
    const double rest = (t - attack) / (length - attack);
    return (1.0 - rest) * (1.0 - rest);
}

}  // namespace

Samples makeKnifeWhoosh() {
    const unsigned rate = 44100;
    const double length = 0.4;
    std::vector<double> mix(static_cast<std::size_t>(rate * length));
    Noise noise(1);
    Filter air(rate, 0.5);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The cutoff climbs from 900 to 6100 Hz in 0.12 s, then sinks by 3000 Hz per second. Both
        // parts give 6100 at the turn, so there is no jump.
        const double sweep = t < 0.12 ? 900.0 + 5200.0 * t / 0.12 : 6100.0 - 3000.0 * (t - 0.12);
        air.run(noise.next(), sweep);
        double v = air.band * envelope(t, 0.09, 0.34) * 0.9;
        // The ring of the blade, a few inharmonic partials.
        const double ring = t - 0.07;
        // The ring sets in at 0.07 s. Its sines start from 0, so it enters without a click.
        if (ring > 0.0) {
            const double decay = std::exp(-ring / 0.07);
            v += decay * 0.16 *
                 (std::sin(2 * pi * 3150 * ring) + 0.7 * std::sin(2 * pi * 4710 * ring) +
                  0.4 * std::sin(2 * pi * 6930 * ring));
        }
        mix[i] = v;
    }
    return finish(mix, rate, 0.8);
}

Samples makeDashRush() {
    const unsigned rate = 44100;
    const double length = 0.45;
    std::vector<double> mix(static_cast<std::size_t>(rate * length));
    Noise noise(2);
    Filter air(rate, 0.7);
    double phase = 0.0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The rush opens from 300 to 2700 Hz at 0.175 s and closes again by 0.35 s. The min holds
        // it there; otherwise the sine would turn negative.
        air.run(noise.next(), 300.0 + 2400.0 * std::sin(pi * std::min(1.0, t / 0.35)));
        double v = air.low * envelope(t, 0.05, 0.43);
        const double pitch = 95.0 - 45.0 * t / length;
        // The phase is summed step by step because the pitch changes. Multiplying a falling pitch
        // by t would make the tone drop twice as fast as written.
        phase += 2 * pi * pitch / rate;
        v += 0.5 * std::sin(phase) * envelope(t, 0.01, 0.22);
        mix[i] = v;
    }
    return finish(mix, rate, 0.8);
}

Samples makeBloodSplat() {
    const unsigned rate = 44100;
    const double length = 0.6;
    std::vector<double> mix(static_cast<std::size_t>(rate * length));
    Noise noise(3);
    Filter wet(rate, 0.3);
    Filter body(rate, 1.0);
    double thud = 0.0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // One noise value feeds both filters, so the thump and the squelch share the same grain.
        const double n = noise.next();
        body.run(n, 1400.0);
        double v = body.low * std::exp(-t / 0.05) * 1.4;
        // The squelch: a resonant band that slides down.
        wet.run(n, 900.0 - 500.0 * std::min(1.0, t / 0.2));
        v += wet.band * 0.35 * envelope(t - 0.02, 0.02, 0.22);
        thud += 2 * pi * (130.0 - 80.0 * std::min(1.0, t / 0.15)) / rate;
        v += 0.8 * std::sin(thud) * std::exp(-t / 0.07);
        // Drips: short falling blips.
        for (const double start : {0.22, 0.33, 0.46}) {
            const double d = t - start;
            if (d > 0.0 && d < 0.06) {
                // Here the falling pitch is multiplied by the time itself, so the tone heard falls
                // at 10000 Hz per second: from 1100 Hz to 500 Hz when the blip ends at 0.06 s.
                const double pitch = 1100.0 - 5000.0 * d;
                v += 0.3 * std::sin(2 * pi * pitch * d) * std::exp(-d / 0.015);
            }
        }
        mix[i] = v;
    }
    return finish(mix, rate, 0.85);
}

Samples makeKnifeHit() {
    const unsigned rate = 44100;
    const double length = 0.2;
    std::vector<double> mix(static_cast<std::size_t>(rate * length));
    Noise noise(4);
    Filter body(rate, 0.6);
    double phase = 0.0;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        body.run(noise.next(), 2200.0 - 1600.0 * std::min(1.0, t / 0.08));
        double v = body.band * std::exp(-t / 0.03) * 1.2;
        phase += 2 * pi * (190.0 - 90.0 * std::min(1.0, t / 0.1)) / rate;
        v += 0.7 * std::sin(phase) * std::exp(-t / 0.04);
        // Wings beating once or twice as it is taken along.
        v += 0.25 * body.low * std::sin(2 * pi * 28.0 * t) * std::exp(-t / 0.08);
        // A rise over 2 ms takes the click off the start.
        mix[i] = v * std::min(1.0, t / 0.002);
    }
    return finish(mix, rate, 0.75);
}

Samples makeTripledChime() {
    const unsigned rate = 44100;
    const double length = 0.9;
    const Samples splat = makeBloodSplat();
    std::vector<double> mix(static_cast<std::size_t>(rate * length));
    for (std::size_t i = 0; i < mix.size() && i < splat.data.size(); ++i) {
        // The finished splat already peaks at 0.85, so it enters at 0.51 and leaves room for the
        // bells. Samples are copied one for one, so both sounds must have the same rate. After its
        // 0.6 s the bells ring on alone.
        mix[i] = 0.6 * splat.data[i] / 32767.0;
    }
    // D, F, A, then the D above: each note a bell of a few partials.
    const double notes[][2] = {{0.0, 587.33}, {0.07, 698.46}, {0.14, 880.0}, {0.21, 1174.66}};
    for (const auto& note : notes) {
        for (std::size_t i = 0; i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / rate - note[0];
            // The note hasn't begun yet. Without the skip, the decay below would grow for negative
            // times.
            if (t <= 0.0) {
                continue;
            }
            const double f = note[1];
            const double v = std::sin(2 * pi * f * t) + 0.4 * std::sin(2 * pi * 2.0 * f * t) +
                             0.15 * std::sin(2 * pi * 3.01 * f * t);
            mix[i] += 0.22 * v * std::exp(-t / 0.22) * std::min(1.0, t / 0.003);
        }
    }
    return finish(mix, rate, 0.85);
}

Samples makeClockTick() {
    const unsigned rate = 44100;
    const double length = 0.1;
    std::vector<double> mix(static_cast<std::size_t>(rate * length));
    Noise noise(5);
    Filter wood(rate, 0.15);
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // A burst of noise that dies within a few milliseconds strikes a lightly damped filter,
        // which goes on ringing near 1800 Hz like a tapped block.
        wood.run(noise.next() * std::exp(-t / 0.004), 1800.0);
        mix[i] = wood.band * std::exp(-t / 0.025) + 0.4 * std::sin(2 * pi * 1250.0 * t) *
                                                        std::exp(-t / 0.015);
    }
    return finish(mix, rate, 0.7);
}

Samples makeCryptMusic() {
    const unsigned rate = 22050;
    const double loop = 48.0;
    const std::size_t total = static_cast<std::size_t>(rate * loop);
    std::vector<double> mix(total, 0.0);
    // Sounds that run past the end continue at the start, so the loop has no seam.
    auto add = [&](double start, std::size_t j, double v) {
        // The remainder wraps positions past the end back to the beginning. The start must not be
        // negative, as it is turned into an unsigned index.
        const std::size_t at = static_cast<std::size_t>(std::lround(start * rate)) + j;
        mix[at % total] += v;
    };
    // A frequency with a whole number of periods in the loop.
    auto looped = [&](double hz) { return std::round(hz * loop) / loop; };

    // Drones on D and A, each beating slowly against a twin.
    for (std::size_t i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.0;
        for (const double base : {73.42, 110.0}) {
            const double f = looped(base);
            // The twin is 0.125 Hz higher, which makes six whole beats per loop, one every 8 s,
            // and keeps the seam smooth too.
            const double twin = f + 6.0 / loop;
            for (int h = 1; h <= 3; ++h) {
                const double gain = 1.0 / (h * h);
                v += gain * (std::sin(2 * pi * f * h * t) + std::sin(2 * pi * twin * h * t));
            }
        }
        // Four swells per loop, between half and full level.
        const double swell = 0.75 + 0.25 * std::sin(2 * pi * 4.0 * t / loop);
        mix[i] += 0.12 * v * swell;
    }

    // Slow chords, each fading in and out over 16 s: D minor, B flat, G minor, A.
    const double chords[4][3] = {{146.83, 174.61, 220.0},
                                 {116.54, 146.83, 174.61},
                                 {98.0, 116.54, 146.83},
                                 {110.0, 138.59, 164.81}};
    const double chordLength = 16.0;
    const std::size_t chordSamples = static_cast<std::size_t>(chordLength * rate);
    for (int c = 0; c < 4; ++c) {
        // Chords begin 12 s apart and last 16 s, so neighbours overlap by 4 s. The added loop
        // keeps the first start positive: 46 s, two seconds before the seam. The others wrap to
        // 10, 22 and 34 s.
        const double start = c * 12.0 + loop - 2.0;
        for (const double note : chords[c]) {
            for (std::size_t j = 0; j < chordSamples; ++j) {
                const double t = static_cast<double>(j) / rate;
                // Zero at both ends, so the chord notes need no whole number of periods in the
                // loop.
                const double fade = std::pow(std::sin(pi * t / chordLength), 2.0);
                double v = 0.0;
                // Two voices 0.7 Hz apart beat against each other and soften the chord.
                for (const double detune : {-0.35, 0.35}) {
                    const double f = note + detune;
                    v += std::sin(2 * pi * f * t) + 0.3 * std::sin(2 * pi * 2 * f * t) +
                         0.12 * std::sin(2 * pi * 3 * f * t);
                }
                add(start, j, 0.07 * fade * v);
            }
        }
    }

    // A distant bell, now and then.
    const double bells[][2] = {{3.0, 293.66}, {15.5, 220.0}, {27.0, 293.66}, {40.0, 174.61}};
    const double ratios[] = {1.0, 2.0, 2.76, 5.4, 8.93};
    const double levels[] = {1.0, 0.5, 0.4, 0.15, 0.08};
    const std::size_t bellSamples = static_cast<std::size_t>(7.0 * rate);
    for (const auto& bell : bells) {
        for (std::size_t j = 0; j < bellSamples; ++j) {
            const double t = static_cast<double>(j) / rate;
            double v = 0.0;
            for (int p = 0; p < 5; ++p) {
                // Higher partials are quieter and fade sooner, at rates from 0.6 to 2.6 per
                // second, so the bell starts bright and ends dull. After 7 s the lowest is down to
                // about 1.5 percent and can be cut.
                v += levels[p] * std::sin(2 * pi * bell[1] * ratios[p] * t) *
                     std::exp(-t * (0.6 + 0.5 * p));
            }
            add(bell[0], j, 0.09 * v * std::min(1.0, t / 0.004));
        }
    }

    // Wind through the crypt: overlapping gusts of filtered noise.
    const double gustLength = 9.0;
    const std::size_t gustSamples = static_cast<std::size_t>(gustLength * rate);
    for (int g = 0; g < 8; ++g) {
        // Each gust has its own seed and a fresh filter, so overlapping gusts don't double the
        // same noise.
        Noise noise(100 + static_cast<std::uint32_t>(g));
        Filter filter(rate, 0.25);
        const double centre = 260.0 + 90.0 * (g % 3);
        for (std::size_t j = 0; j < gustSamples; ++j) {
            const double t = static_cast<double>(j) / rate;
            filter.run(noise.next(), centre + 120.0 * std::sin(2 * pi * t / gustLength));
            const double fade = std::pow(std::sin(pi * t / gustLength), 2.0);
            // Gusts start 6 s apart and last 9 s, so each runs 3 s into the next. The last starts
            // at 42 s and wraps into the opening, which closes the loop.
            add(g * 6.0, j, 0.05 * fade * filter.band);
        }
    }
    // The level is set after everything is mixed, because wrapped sounds add to the opening
    // seconds as well.
    return finish(mix, rate, 0.7);
}
