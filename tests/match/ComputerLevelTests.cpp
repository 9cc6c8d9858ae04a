/*
 * Checks the table of computer strengths: its order, the lookup by name and the refusal of unknown
 * names. The last test ties the table to the choices that Settings offers, so the two lists have
 * to change together.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "match/ComputerLevel.hpp"
#include "settings/Settings.hpp"

namespace {

TEST(ComputerLevelTest, LevelsGrowStrongerFromEasyToHardAndHardIsTheBotUnhindered) {
    const auto& levels = ComputerLevel::all();
    ASSERT_EQ(levels.size(), 3u);
    const char* const names[] = {"easy", "normal", "hard"};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(levels[i].name, names[i]);
        // Equal addresses show that named returns the entry of the shared list and not a copy.
        EXPECT_EQ(&ComputerLevel::named(names[i]), &levels[i]);
        // The first level has no weaker neighbour to compare with.
        if (i == 0) {
            continue;
        }
        const ComputerLevel& weaker = levels[i - 1];
        EXPECT_LT(levels[i].reactionSeconds, weaker.reactionSeconds);
        EXPECT_LT(levels[i].aimErrorDegrees, weaker.aimErrorDegrees);
        EXPECT_LT(levels[i].throwPauseSeconds, weaker.throwPauseSeconds);
    }
    const ComputerLevel& hard = ComputerLevel::strongest();
    EXPECT_EQ(hard.name, "hard");
    EXPECT_EQ(hard.reactionSeconds, 0.f);
    EXPECT_EQ(hard.aimErrorDegrees, 0.f);
    EXPECT_EQ(hard.throwPauseSeconds, 0.f);
}

// Names must match exactly, including case, so "Hard" is refused. The message must quote the name,
// even the empty one.
TEST(ComputerLevelTest, AnUnknownLevelIsRefusedByName) {
    for (const char* name : {"expert", "", "Hard"}) {
        SCOPED_TRACE(name);
        try {
            ComputerLevel::named(name);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("\"" + std::string(name) + "\""),
                      std::string::npos)
                << error.what();
        }
    }
}

}  // namespace

TEST(ComputerLevelTest, TheSettingsOfferEveryLevelByItsName) {
    std::vector<std::string> names;
    for (const ComputerLevel& level : ComputerLevel::all()) {
        names.push_back(level.name);
    }
    // Compares the order as well as the names.
    EXPECT_EQ(Settings::computerLevels(), names);
}
