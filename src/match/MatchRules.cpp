#include "match/MatchRules.hpp"

#include <algorithm>

#include "core/Application.hpp"

std::uint32_t MatchRules::matchFrames(int seconds) {
    return static_cast<std::uint32_t>(std::max(seconds, 0)) * Application::simulationRate + 1;
}

float MatchRules::secondsOfFrames(int frames) {
    return static_cast<float>(frames) / static_cast<float>(Application::simulationRate);
}

std::string MatchRules::clockText(float secondsLeft) {
    const int minutes = static_cast<int>(secondsLeft / 60.f);
    // C++ keeps the sign of the dividend, so a last fraction below zero reads "0 : 0".
    const int seconds = static_cast<int>(secondsLeft) % 60;
    return std::to_string(minutes) + " : " + std::to_string(seconds);
}

std::string MatchRules::popupText(int points) {
    std::string text = "+" + std::to_string(points);
    if (points > popupExclaimAbove) {
        text += "!";
    }
    return text;
}

unsigned int MatchRules::popupTextSize(int points) {
    // Negative points never happen; a size below 0 would wrap, so it stops at 0.
    const int size = std::min(popupSizePerPoint * points + popupBaseSize, popupMaxSize);
    return static_cast<unsigned int>(std::max(size, 0));
}
