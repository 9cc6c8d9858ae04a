#pragma once

#include <cstdint>
#include <string>

#include "sim/SimRules.hpp"

// The numbers of a match and the small calculations the match screen shows.
class MatchRules {
public:
    // The rules the match is played by: the simulation's.
    static constexpr std::uint16_t rulesVersion = sim::rulesVersion;
    // Seconds of play.
    static constexpr int matchLength = 120;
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
    // "+points", with "!" above 10 points.
    static std::string popupText(int points);
    // 24 + 4 x points, at most 80.
    static unsigned int popupTextSize(int points);
};
