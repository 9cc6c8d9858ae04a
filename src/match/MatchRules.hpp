#pragma once

#include <cstdint>
#include <string>

// The numbers of a match and the small calculations the match screen shows.
class MatchRules {
public:
    // Raised with any change to what the same inputs play: physics,
    // spawning, scoring, timings, how the random numbers are used. Replays
    // and online peers of other rules are then refused by it, rather than
    // found to differ frame by frame.
    static constexpr std::uint16_t rulesVersion = 1;
    // Seconds of play.
    static constexpr int matchLength = 120;
    // Seconds between bird spawn attempts at the start of a match.
    static constexpr float firstSpawnInterval = 3.f;
    // The interval stops shrinking once it is no longer above this.
    static constexpr float shortestSpawnInterval = 0.5f;
    // Seconds of play that take one second off the interval.
    static constexpr float spawnShrinkPeriod = 40.f;
    // No bird is spawned while this many are alive.
    static constexpr int liveBirdCap = 25;
    // Score labels are centred this many pixels above their player.
    static constexpr float scoreLabelLift = 80.f;
    static constexpr float popupSeconds = 1.f;
    // Popups grow by popupSizePerPoint per point from popupBaseSize up to popupMaxSize.
    static constexpr int popupBaseSize = 24;
    static constexpr int popupSizePerPoint = 4;
    static constexpr int popupMaxSize = 80;
    // More points than this get an exclamation mark.
    static constexpr int popupExclaimAbove = 10;

    // A match of so many seconds as whole simulation frames, counting the
    // frame that starts it: the length a replay records, a network session
    // agrees on and the clock runs.
    static std::uint32_t matchFrames(int seconds);
    // The seconds the clock shows with so many of its frames left.
    static float secondsOfFrames(int frames);

    // "M : S" for the seconds left, both parts truncated toward zero and
    // without leading zeros: 119.98 gives "1 : 59", 65.3 gives "1 : 5".
    static std::string clockText(float secondsLeft);
    // The spawn interval after a frame of dt seconds: one second less per
    // 40 s of play while it is above 0.5 s; it may end a little below 0.5.
    static float shrunkSpawnInterval(float interval, float dt);
    // "+points", with "!" above 10 points.
    static std::string popupText(int points);
    // 24 + 4 x points, at most 80.
    static unsigned int popupTextSize(int points);
};
