/*
 * Checks two rules of the Settings struct by running lists of cases: that a change to a listed
 * field is seen by the comparison, and which texts are accepted as a name.
 */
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
        {"name", [](Settings& s) { s.name = "Robin"; }},
        {"screen shake", [](Settings& s) { s.screenShake = !s.screenShake; }},
        {"reduced flashes", [](Settings& s) { s.reducedFlashes = !s.reducedFlashes; }},
    };
    // Each round begins with fresh defaults and makes one change, so a case proves something only
    // if its value is not the default. The flags are flipped, not set, and so differ whatever
    // their default is.
    for (const auto& [field, change] : changes) {
        Settings changed;
        change(changed);
        EXPECT_FALSE(changed == Settings()) << field;
        EXPECT_TRUE(changed != Settings()) << field;
        // Guards against a comparison that never finds two settings equal, which the checks above
        // would let through.
        EXPECT_TRUE(changed == changed) << field;
    }
}

TEST(SettingsTest, ANameIsOneToSixteenPrintableCharactersNotOnlySpaces) {
    // The lengths on both sides of the limit are tried, maxNameLength and one more. Spaces are
    // fine beside another character. The split literal ends the hex escape before the "e", which
    // would otherwise be read as a further digit of it. The explicit length 5 keeps the zero byte
    // inside the last name.
    const std::vector<std::pair<std::string, bool>> names = {
        {"player", true},
        {"R", true},
        {"Jo \"Q\" \\ x~", true},
        {std::string(Settings::maxNameLength, 'a'), true},
        {" Ann ", true},
        {"", false},
        {"   ", false},
        {std::string(Settings::maxNameLength + 1, 'a'), false},
        {"tab\there", false},
        {"Ren\xC3\xA9"
         "e",
         false},
        {std::string("nul\0x", 5), false},
    };
    for (const auto& [name, good] : names) {
        EXPECT_EQ(Settings::isName(name), good) << name;
    }
}
