/*
 * Gives the lists and tests that decide which values a setting may take, and compares two sets of
 * settings. SettingsFile checks what it reads against them, so a value added to a list here is
 * also accepted from the file.
 */
#include "settings/Settings.hpp"

#include <algorithm>
#include <cctype>
#include <tuple>

const std::vector<int>& Settings::frameLimits() {
    static const std::vector<int> limits = {30, 60, 144};
    return limits;
}

const std::vector<int>& Settings::inputDelays() {
    static const std::vector<int> delays = {0, 1, 2, 3, 4};
    return delays;
}

const std::vector<int>& Settings::matchLengths() {
    static const std::vector<int> lengths = {60, 90, 120, 180};
    return lengths;
}

const std::vector<std::string>& Settings::computerLevels() {
    // The computer opponent's levels, weakest first.
    static const std::vector<std::string> levels = {"easy", "normal", "hard"};
    return levels;
}

bool Settings::nameCharacter(char typed) {
    return typed >= ' ' && typed <= '~';
}

// Sixteen spaces pass the length and character tests and are refused by the last one.
bool Settings::isName(const std::string& name) {
    return !name.empty() && name.size() <= maxNameLength &&
           std::all_of(name.begin(), name.end(), nameCharacter) &&
           name.find_first_not_of(' ') != std::string::npos;
}

bool Settings::isLobby(const std::string& lobby) {
    return lobby.size() <= maxLobbyLength && std::all_of(lobby.begin(), lobby.end(), [](char c) {
               // std::isalnum needs a value an unsigned char can hold, and char may be negative;
               // the test below 128 keeps out letters a locale adds.
               const auto code = static_cast<unsigned char>(c);
               return code < 128 && (std::isalnum(code) != 0 || c == '.' || c == '-' || c == ':');
           });
}

bool Settings::operator==(const Settings& other) const {
    // A new field has to be added here, or two settings differing in it alone compare equal.
    const auto fields = [](const Settings& s) {
        return std::tie(s.musicVolume, s.effectsVolume, s.fullScreen, s.frameLimit, s.matchSeconds,
                        s.computerLevel, s.keys, s.swapThrowAndDash, s.rumbleStrength,
                        s.colourBlindColours, s.name, s.lobby, s.scoringTipSeen,
                        s.screenShake, s.reducedFlashes, s.onlineInputDelay);
    };
    return fields(*this) == fields(other);
}
