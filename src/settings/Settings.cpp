/*
 * Supplies the lists of values some settings may take, each built on the first call and then
 * shared by reference, and the field-by-field comparison of two settings.
 */
#include "settings/Settings.hpp"

#include <tuple>

const std::vector<int>& Settings::frameLimits() {
    static const std::vector<int> limits = {30, 60, 144};
    return limits;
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

bool Settings::operator==(const Settings& other) const {
    // A field left out of this tie would let two differing settings compare equal.
    const auto fields = [](const Settings& s) {
        return std::tie(s.musicVolume, s.effectsVolume, s.fullScreen, s.frameLimit, s.matchSeconds,
                        s.computerLevel, s.keys, s.swapThrowAndDash, s.rumbleStrength,
                        s.colourBlindColours);
    };
    return fields(*this) == fields(other);
}
