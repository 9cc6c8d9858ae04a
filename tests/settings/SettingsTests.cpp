#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "settings/Settings.hpp"

TEST(SettingsTest, ChangingAnyOneFieldMakesTheSettingsDiffer) {
    // One case per field: a field left out of the comparison would let a
    // change go unsaved.
    const std::vector<std::pair<const char*, std::function<void(Settings&)>>> changes = {
        {"music volume", [](Settings& s) { s.musicVolume = 30; }},
        {"effects volume", [](Settings& s) { s.effectsVolume = 0; }},
        {"full screen", [](Settings& s) { s.fullScreen = !s.fullScreen; }},
        {"frame limit", [](Settings& s) { s.frameLimit = 144; }},
        {"match length", [](Settings& s) { s.matchSeconds = 60; }},
        {"computer level", [](Settings& s) { s.computerLevel = "hard"; }},
        {"player 1's keys", [](Settings& s) { s.keys[0][0] = sf::Keyboard::Z; }},
        {"player 2's keys", [](Settings& s) { s.keys[1][5] = sf::Keyboard::RAlt; }},
        {"throw and dash swapped", [](Settings& s) { s.swapThrowAndDash = !s.swapThrowAndDash; }},
        {"rumble strength", [](Settings& s) { s.rumbleStrength = 50; }},
        {"colour-blind colours", [](Settings& s) { s.colourBlindColours = !s.colourBlindColours; }},
    };
    for (const auto& [field, change] : changes) {
        Settings changed;
        change(changed);
        EXPECT_FALSE(changed == Settings()) << field;
        EXPECT_TRUE(changed != Settings()) << field;
        EXPECT_TRUE(changed == changed) << field;
    }
}
