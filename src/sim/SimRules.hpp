#pragma once

#include <cstdint>

namespace sim {

// Raised with any change to what the same inputs play: physics, spawning,
// scoring, timings, how the random numbers are used. Replays and online
// peers of other rules are refused by it, rather than found to differ frame
// by frame.
// 3: the pentagram's and the arena's contacts come before those of two
// moving bodies. 4: a knife that ends with points holds still before they count.
constexpr std::uint16_t rulesVersion = 4;

constexpr int framesPerSecond = 60;
constexpr int stepsPerFrame = 2;
// 1/120 s as the physics has always stepped it.
constexpr float stepSeconds = 0.008333334f;
constexpr float frameSeconds = 1.f / static_cast<float>(framesPerSecond);
// A knife that ends with points, and the bats it carries, stand still for a
// frame per point, up to this many, before the points count.
constexpr int longestHold = 5;

// A match of so many seconds in frames, counting the frame that starts it.
constexpr std::uint32_t matchFrames(int seconds) {
    return static_cast<std::uint32_t>(seconds > 0 ? seconds : 0) * framesPerSecond + 1;
}

}  // namespace sim
